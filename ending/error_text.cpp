// The error texts of the system's one number space, in code page 866: each
// in Russian and in English.
#include "ending/error_text.h"

#include <array>
#include <limits>
#include <string_view>

#include "text/cp866_literal.h"
#include "text/number_text.h"

namespace quillet {

std::uint8_t LastXmsError = 0;
bool ErrorTextsInEnglish = false;

namespace {

// A code's text in the two languages of the reasons.
struct CodeText {
  std::int16_t code;
  std::string_view text;
  std::string_view english;
};

constexpr std::int16_t kXmsErrorCode = 1050;

constexpr std::array kErrorTexts = {
    CodeText{1, "Неверный номер функции"_cp866, "Invalid function number"},
    CodeText{2, "Файл не найден"_cp866, "File not found"},
    CodeText{3, "Путь не найден"_cp866, "Path not found"},
    CodeText{4, "Слишком много открытых файлов"_cp866, "Too many open files"},
    CodeText{5, "Отказано в доступе к файлу"_cp866, "Access denied"},
    CodeText{6, "Неверный хэндл файла"_cp866, "Invalid file handle"},
    CodeText{12, "Неверный код доступа к файлу"_cp866, "Invalid file access code"},
    CodeText{15, "Неверный номер дисковода"_cp866, "Invalid drive number"},
    CodeText{16, "Невозможно удалить текущий каталог"_cp866, "Cannot remove the current directory"},
    CodeText{17, "Невозможно переименовать на другой диск"_cp866, "Cannot rename across drives"},
    CodeText{18, "Больше нет файлов"_cp866, "No more files"},
    CodeText{100, "Ошибка чтения с диска"_cp866, "Disk read error"},
    CodeText{101, "Нет места на диске"_cp866, "Disk full"},
    CodeText{102, "Файлу не присвоено имя"_cp866, "File not assigned"},
    CodeText{103, "Файл не открыт"_cp866, "File not open"},
    CodeText{104, "Файл не открыт для чтения"_cp866, "File not open for input"},
    CodeText{105, "Файл не открыт для записи"_cp866, "File not open for output"},
    CodeText{106, "Неверный формат данных в файле"_cp866, "Invalid data format in the file"},
    CodeText{150, "Диск защищен от записи"_cp866, "Disk is write-protected"},
    CodeText{152, "Дисковод не готов"_cp866, "Drive not ready"},
    CodeText{154, "Ошибка CRC в данных"_cp866, "CRC error in data"},
    CodeText{156, "Ошибка позиционирования на диске"_cp866, "Disk seek error"},
    CodeText{157, "Неизвестный тип носителя"_cp866, "Unknown media type"},
    CodeText{158, "Сектор не найден"_cp866, "Sector not found"},
    CodeText{159, "На принтере нет бумаги"_cp866, "Printer out of paper"},
    CodeText{160, "Ошибка записи на устройство"_cp866, "Device write fault"},
    CodeText{161, "Ошибка чиения с устройства"_cp866, "Device read fault"},
    CodeText{162, "Сбой аппаратуры или SHARE violation"_cp866,
             "Hardware failure or sharing violation"},
    CodeText{200, "Деление на ноль"_cp866, "Division by zero"},
    CodeText{201, "Ошибка диапазона"_cp866, "Range check error"},
    CodeText{202, "Переполнение стека"_cp866, "Stack overflow"},
    CodeText{203, "Недостаточно памяти при вызове GetMem"_cp866, "Not enough memory for GetMem"},
    CodeText{204, "Неверный указатель в FreeMem"_cp866, "Invalid pointer in FreeMem"},
    CodeText{205, "Переполнение при операции с плавающей точкой"_cp866, "Floating-point overflow"},
    CodeText{207, "Недопустимая операция с плавающей точкой"_cp866,
             "Invalid floating-point operation"},
    CodeText{208, "Оверлей не инициализирован"_cp866, "Overlay manager not installed"},
    CodeText{209, "Ошибка чтения оверлея"_cp866, "Overlay file read error"},
    CodeText{210, "Объект не инициализирован"_cp866, "Object not initialized"},
    CodeText{211, "Вызов абстрактного метода"_cp866, "Call to an abstract method"},
    CodeText{212, "Ошибка регистрации потока"_cp866, "Stream registration error"},
    CodeText{213, "Индекс коллекции вне диапазона"_cp866, "Collection index out of range"},
    CodeText{214, "Переполнение коллекции"_cp866, "Collection overflow"},
    CodeText{215, "Ошибка арифметического переполнения"_cp866, "Arithmetic overflow"},
    CodeText{216, "Ошибка защищенного режима(\"Exception 13\")"_cp866,
             "Protection fault (\"Exception 13\")"},
    CodeText{1000, "Ошибка в VMM"_cp866, "VMM error"},
    CodeText{1001, "Ошибка чтения VMM файла"_cp866, "VMM file read error"},
    CodeText{1002, "Ошибка записи VMM файла"_cp866, "VMM file write error"},
    CodeText{1003, "Ошибка открытия VMM файла"_cp866, "VMM file open error"},
    CodeText{1010, "Неверный размер VMM файла"_cp866, "Invalid VMM file size"},
    CodeText{1020, "Недостаточно памяти при работе VMM"_cp866, "Not enough memory in VMM"},
    CodeText{1021, "Указатель=NIL в VMM"_cp866, "Pointer=NIL in VMM"},
    CodeText{1022, "Буфер=NIL в VMM"_cp866, "Buffer=NIL in VMM"},
    CodeText{1023, "Внутренняя структура=NIL в VMM"_cp866, "Internal structure=NIL in VMM"},
    CodeText{1024, "NIL в VMM"_cp866, "NIL in VMM"},
    CodeText{1025, "Список путей=NIL в VMM"_cp866, "Path list=NIL in VMM"},
    CodeText{1030, "Неверный дескриптор в VMM"_cp866, "Invalid descriptor in VMM"},
    CodeText{1031, "Неверный тип памяти в VMM"_cp866, "Invalid memory type in VMM"},
    CodeText{1032, "Неверный указатель в VMM"_cp866, "Invalid pointer in VMM"},
    CodeText{1033, "Испорченный указатель в VMM"_cp866, "Damaged pointer in VMM"},
    CodeText{1043, "Испорченный буфер в VMM"_cp866, "Damaged buffer in VMM"},
    CodeText{kXmsErrorCode, "Ошибка XMS в VMM"_cp866, "XMS error in VMM"},
    CodeText{1101, "NIL в модуле WinsMan"_cp866, "NIL in module WinsMan"},
    CodeText{1102, "Неверный дескриптор в WinsMan"_cp866, "Invalid descriptor in WinsMan"},
    CodeText{1103, "Указатель окна=NIL в WinsMan"_cp866, "Window pointer=NIL in WinsMan"},
    CodeText{1104, "Неверный тип окна в WinsMan"_cp866, "Invalid window type in WinsMan"},
    CodeText{1107, "Неверный дескриптор в WinsMan"_cp866, "Invalid descriptor in WinsMan"},
};

struct XmsText {
  std::uint8_t code;
  std::string_view text;
};

constexpr std::array kXmsTexts = {
    XmsText{0x80, "Function not implemented"},
    XmsText{0x81, "VDISK device detected"},
    XmsText{0x82, "A20 Error occured"},
    XmsText{0x8E, "General driver error"},
    XmsText{0x8F, "Fatal driver error"},
    XmsText{0x90, "HMA does not exist"},
    XmsText{0x91, "HMA is already in use"},
    XmsText{0x92, "Size is < /HMAMIN= parameter"},
    XmsText{0x93, "HMA not allocated"},
    XmsText{0x94, "A20 line still enabled"},
    XmsText{0xA0, "No more free extended memory"},
    XmsText{0xA1, "No more XMS handles"},
    XmsText{0xA2, "Invalid handle"},
    XmsText{0xA3, "Invalid source handle"},
    XmsText{0xA4, "Invalid source offset"},
    XmsText{0xA5, "Invalid destination handle"},
    XmsText{0xA6, "Invalid destination offset"},
    XmsText{0xA7, "Invalid length"},
    XmsText{0xA8, "Move resulted in overlap"},
    XmsText{0xA9, "Parity error"},
    XmsText{0xAA, "Block not locked"},
    XmsText{0xAB, "Block locked"},
    XmsText{0xAC, "Block lock count overflow"},
    XmsText{0xAD, "Lock failure"},
    XmsText{0xB0, "Smaller UMB available"},
    XmsText{0xB1, "No UMBs available"},
    XmsText{0xB2, "Invalid UMB segment number"},
};

std::string_view XmsErrorText(std::uint8_t code) {
  for (const XmsText& entry : kXmsTexts) {
    if (entry.code == code) return entry.text;
  }
  return "Unknown XMS error";
}

// The text of a code that has none: "Ошибка #" and the number.
std::string UnknownCodeText(int code) {
  return std::string(ErrorTextsInEnglish ? "Error #" : "Ошибка #"_cp866) + RealToStr(code, 1);
}

}  // namespace

std::string ErrorText(std::int16_t code) {
  for (const CodeText& entry : kErrorTexts) {
    if (entry.code != code) continue;
    std::string text(ErrorTextsInEnglish ? entry.english : entry.text);
    if (code == kXmsErrorCode && LastXmsError != 0) {
      text += " (";
      text += XmsErrorText(LastXmsError);
      text += ")";
    }
    return text;
  }
  return UnknownCodeText(code);
}

std::string DirectoryText() {
  return std::string(ErrorTextsInEnglish ? "Is a directory" : "Это каталог"_cp866);
}

std::string ResultText(std::int16_t code) {
  if (code >= 0) return ErrorText(code);
  // The absolute value of the lowest code does not fit the code's type; no
  // code that far out has a text.
  if (code == std::numeric_limits<std::int16_t>::min()) return UnknownCodeText(-int{code});
  return ErrorText(static_cast<std::int16_t>(-code));
}

}  // namespace quillet
