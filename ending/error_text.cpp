// The error texts of the system's one number space, in code page 866.
#include "ending/error_text.h"

#include <array>
#include <limits>
#include <string_view>

#include "text/cp866_literal.h"
#include "text/number_text.h"

namespace quillet {

std::uint8_t LastXmsError = 0;

namespace {

struct CodeText {
  std::int16_t code;
  std::string_view text;
};

constexpr std::int16_t kXmsErrorCode = 1050;

constexpr std::array kErrorTexts = {
    CodeText{1, "Неверный номер функции"_cp866},
    CodeText{2, "Файл не найден"_cp866},
    CodeText{3, "Путь не найден"_cp866},
    CodeText{4, "Слишком много открытых файлов"_cp866},
    CodeText{5, "Отказано в доступе к файлу"_cp866},
    CodeText{6, "Неверный хэндл файла"_cp866},
    CodeText{12, "Неверный код доступа к файлу"_cp866},
    CodeText{15, "Неверный номер дисковода"_cp866},
    CodeText{16, "Невозможно удалить текущий каталог"_cp866},
    CodeText{17, "Невозможно переименовать на другой диск"_cp866},
    CodeText{18, "Больше нет файлов"_cp866},
    CodeText{100, "Ошибка чтения с диска"_cp866},
    CodeText{101, "Нет места на диске"_cp866},
    CodeText{102, "Файлу не присвоено имя"_cp866},
    CodeText{103, "Файл не открыт"_cp866},
    CodeText{104, "Файл не открыт для чтения"_cp866},
    CodeText{105, "Файл не открыт для записи"_cp866},
    CodeText{106, "Неверный формат данных в файле"_cp866},
    CodeText{150, "Диск защищен от записи"_cp866},
    CodeText{152, "Дисковод не готов"_cp866},
    CodeText{154, "Ошибка CRC в данных"_cp866},
    CodeText{156, "Ошибка позиционирования на диске"_cp866},
    CodeText{157, "Неизвестный тип носителя"_cp866},
    CodeText{158, "Сектор не найден"_cp866},
    CodeText{159, "На принтере нет бумаги"_cp866},
    CodeText{160, "Ошибка записи на устройство"_cp866},
    CodeText{161, "Ошибка чиения с устройства"_cp866},
    CodeText{162, "Сбой аппаратуры или SHARE violation"_cp866},
    CodeText{200, "Деление на ноль"_cp866},
    CodeText{201, "Ошибка диапазона"_cp866},
    CodeText{202, "Переполнение стека"_cp866},
    CodeText{203, "Недостаточно памяти при вызове GetMem"_cp866},
    CodeText{204, "Неверный указатель в FreeMem"_cp866},
    CodeText{205, "Переполнение при операции с плавающей точкой"_cp866},
    CodeText{207, "Недопустимая операция с плавающей точкой"_cp866},
    CodeText{208, "Оверлей не инициализирован"_cp866},
    CodeText{209, "Ошибка чтения оверлея"_cp866},
    CodeText{210, "Объект не инициализирован"_cp866},
    CodeText{211, "Вызов абстрактного метода"_cp866},
    CodeText{212, "Ошибка регистрации потока"_cp866},
    CodeText{213, "Индекс коллекции вне диапазона"_cp866},
    CodeText{214, "Переполнение коллекции"_cp866},
    CodeText{215, "Ошибка арифметического переполнения"_cp866},
    CodeText{216, "Ошибка защищенного режима(\"Exception 13\")"_cp866},
    CodeText{1000, "Ошибка в VMM"_cp866},
    CodeText{1001, "Ошибка чтения VMM файла"_cp866},
    CodeText{1002, "Ошибка записи VMM файла"_cp866},
    CodeText{1003, "Ошибка открытия VMM файла"_cp866},
    CodeText{1010, "Неверный размер VMM файла"_cp866},
    CodeText{1020, "Недостаточно памяти при работе VMM"_cp866},
    CodeText{1021, "Указатель=NIL в VMM"_cp866},
    CodeText{1022, "Буфер=NIL в VMM"_cp866},
    CodeText{1023, "Внутренняя структура=NIL в VMM"_cp866},
    CodeText{1024, "NIL в VMM"_cp866},
    CodeText{1025, "Список путей=NIL в VMM"_cp866},
    CodeText{1030, "Неверный дескриптор в VMM"_cp866},
    CodeText{1031, "Неверный тип памяти в VMM"_cp866},
    CodeText{1032, "Неверный указатель в VMM"_cp866},
    CodeText{1033, "Испорченный указатель в VMM"_cp866},
    CodeText{1043, "Испорченный буфер в VMM"_cp866},
    CodeText{kXmsErrorCode, "Ошибка XMS в VMM"_cp866},
    CodeText{1101, "NIL в модуле WinsMan"_cp866},
    CodeText{1102, "Неверный дескриптор в WinsMan"_cp866},
    CodeText{1103, "Указатель окна=NIL в WinsMan"_cp866},
    CodeText{1104, "Неверный тип окна в WinsMan"_cp866},
    CodeText{1107, "Неверный дескриптор в WinsMan"_cp866},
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
std::string UnknownCodeText(int code) { return std::string("Ошибка #"_cp866) + RealToStr(code, 1); }

}  // namespace

std::string ErrorText(std::int16_t code) {
  for (const CodeText& entry : kErrorTexts) {
    if (entry.code != code) continue;
    std::string text(entry.text);
    if (code == kXmsErrorCode && LastXmsError != 0) {
      text += " (";
      text += XmsErrorText(LastXmsError);
      text += ")";
    }
    return text;
  }
  return UnknownCodeText(code);
}

std::string ResultText(std::int16_t code) {
  if (code >= 0) return ErrorText(code);
  // The absolute value of the lowest code does not fit the code's type; no
  // code that far out has a text.
  if (code == std::numeric_limits<std::int16_t>::min()) return UnknownCodeText(-int{code});
  return ErrorText(static_cast<std::int16_t>(-code));
}

}  // namespace quillet
