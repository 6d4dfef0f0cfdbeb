#include "ending/error_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/cp866_literal.h"

namespace quillet {
namespace {

struct TextCase {
  int code;
  std::string_view text;
};

// Resets LastXmsError for each test.
class ErrorTextTest : public ::testing::Test {
 protected:
  void SetUp() override { LastXmsError = 0; }
  void TearDown() override { LastXmsError = 0; }
};

TEST_F(ErrorTextTest, EveryCodeOfTheTableHasItsText) {
  const std::vector<TextCase> cases = {
      {1, "Неверный номер функции"_cp866},
      {2, "Файл не найден"_cp866},
      {3, "Путь не найден"_cp866},
      {4, "Слишком много открытых файлов"_cp866},
      {5, "Отказано в доступе к файлу"_cp866},
      {6, "Неверный хэндл файла"_cp866},
      {12, "Неверный код доступа к файлу"_cp866},
      {15, "Неверный номер дисковода"_cp866},
      {16, "Невозможно удалить текущий каталог"_cp866},
      {17, "Невозможно переименовать на другой диск"_cp866},
      {18, "Больше нет файлов"_cp866},
      {100, "Ошибка чтения с диска"_cp866},
      {101, "Нет места на диске"_cp866},
      {102, "Файлу не присвоено имя"_cp866},
      {103, "Файл не открыт"_cp866},
      {104, "Файл не открыт для чтения"_cp866},
      {105, "Файл не открыт для записи"_cp866},
      {106, "Неверный формат данных в файле"_cp866},
      {150, "Диск защищен от записи"_cp866},
      {152, "Дисковод не готов"_cp866},
      {154, "Ошибка CRC в данных"_cp866},
      {156, "Ошибка позиционирования на диске"_cp866},
      {157, "Неизвестный тип носителя"_cp866},
      {158, "Сектор не найден"_cp866},
      {159, "На принтере нет бумаги"_cp866},
      {160, "Ошибка записи на устройство"_cp866},
      {161, "Ошибка чиения с устройства"_cp866},
      {162, "Сбой аппаратуры или SHARE violation"_cp866},
      {200, "Деление на ноль"_cp866},
      {201, "Ошибка диапазона"_cp866},
      {202, "Переполнение стека"_cp866},
      {203, "Недостаточно памяти при вызове GetMem"_cp866},
      {204, "Неверный указатель в FreeMem"_cp866},
      {205, "Переполнение при операции с плавающей точкой"_cp866},
      {207, "Недопустимая операция с плавающей точкой"_cp866},
      {208, "Оверлей не инициализирован"_cp866},
      {209, "Ошибка чтения оверлея"_cp866},
      {210, "Объект не инициализирован"_cp866},
      {211, "Вызов абстрактного метода"_cp866},
      {212, "Ошибка регистрации потока"_cp866},
      {213, "Индекс коллекции вне диапазона"_cp866},
      {214, "Переполнение коллекции"_cp866},
      {215, "Ошибка арифметического переполнения"_cp866},
      {216, "Ошибка защищенного режима(\"Exception 13\")"_cp866},
      {1000, "Ошибка в VMM"_cp866},
      {1001, "Ошибка чтения VMM файла"_cp866},
      {1002, "Ошибка записи VMM файла"_cp866},
      {1003, "Ошибка открытия VMM файла"_cp866},
      {1010, "Неверный размер VMM файла"_cp866},
      {1020, "Недостаточно памяти при работе VMM"_cp866},
      {1021, "Указатель=NIL в VMM"_cp866},
      {1022, "Буфер=NIL в VMM"_cp866},
      {1023, "Внутренняя структура=NIL в VMM"_cp866},
      {1024, "NIL в VMM"_cp866},
      {1025, "Список путей=NIL в VMM"_cp866},
      {1030, "Неверный дескриптор в VMM"_cp866},
      {1031, "Неверный тип памяти в VMM"_cp866},
      {1032, "Неверный указатель в VMM"_cp866},
      {1033, "Испорченный указатель в VMM"_cp866},
      {1043, "Испорченный буфер в VMM"_cp866},
      {1050, "Ошибка XMS в VMM"_cp866},
      {1101, "NIL в модуле WinsMan"_cp866},
      {1102, "Неверный дескриптор в WinsMan"_cp866},
      {1103, "Указатель окна=NIL в WinsMan"_cp866},
      {1104, "Неверный тип окна в WinsMan"_cp866},
      {1107, "Неверный дескриптор в WinsMan"_cp866},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(ErrorText(static_cast<std::int16_t>(c.code)), c.text) << "code " << c.code;
  }
}

TEST_F(ErrorTextTest, CodesWithoutATextAreNumbered) {
  constexpr std::string_view kPrefix = "Ошибка #"_cp866;
  const std::string prefix(kPrefix);
  for (int code : {0, -1, -5, 7, 151, 206, 217, 900, 906, 908, 1004, 1105, 1106, 32767, -32768}) {
    EXPECT_EQ(ErrorText(static_cast<std::int16_t>(code)), prefix + std::to_string(code))
        << "code " << code;
  }
}

TEST_F(ErrorTextTest, AResultCodeGivesTheTextOfItsAbsoluteValue) {
  for (const TextCase& c : std::vector<TextCase>{{-2, "Файл не найден"_cp866},
                                                 {2, "Файл не найден"_cp866},
                                                 {-101, "Нет места на диске"_cp866},
                                                 {0, "Ошибка #0"_cp866},
                                                 {-7, "Ошибка #7"_cp866},
                                                 {32767, "Ошибка #32767"_cp866},
                                                 {-32768, "Ошибка #32768"_cp866}}) {
    EXPECT_EQ(ResultText(static_cast<std::int16_t>(c.code)), c.text) << "code " << c.code;
  }
}

TEST_F(ErrorTextTest, XmsErrorNamesTheLastXmsErrorWhenThereIsOne) {
  constexpr std::string_view kBase = "Ошибка XMS в VMM"_cp866;
  const std::string base(kBase);
  const std::vector<TextCase> xms = {
      {0x80, "Function not implemented"},
      {0x81, "VDISK device detected"},
      {0x82, "A20 Error occured"},
      {0x8E, "General driver error"},
      {0x8F, "Fatal driver error"},
      {0x90, "HMA does not exist"},
      {0x91, "HMA is already in use"},
      {0x92, "Size is < /HMAMIN= parameter"},
      {0x93, "HMA not allocated"},
      {0x94, "A20 line still enabled"},
      {0xA0, "No more free extended memory"},
      {0xA1, "No more XMS handles"},
      {0xA2, "Invalid handle"},
      {0xA3, "Invalid source handle"},
      {0xA4, "Invalid source offset"},
      {0xA5, "Invalid destination handle"},
      {0xA6, "Invalid destination offset"},
      {0xA7, "Invalid length"},
      {0xA8, "Move resulted in overlap"},
      {0xA9, "Parity error"},
      {0xAA, "Block not locked"},
      {0xAB, "Block locked"},
      {0xAC, "Block lock count overflow"},
      {0xAD, "Lock failure"},
      {0xB0, "Smaller UMB available"},
      {0xB1, "No UMBs available"},
      {0xB2, "Invalid UMB segment number"},
      {0x01, "Unknown XMS error"},
      {0xFF, "Unknown XMS error"},
      {0x83, "Unknown XMS error"},
  };
  for (const TextCase& c : xms) {
    LastXmsError = static_cast<std::uint8_t>(c.code);
    EXPECT_EQ(ErrorText(1050), base + " (" + std::string(c.text) + ")") << "xms " << c.code;
    EXPECT_LE(c.text.size(), 28u);
  }
  LastXmsError = 0;
  EXPECT_EQ(ErrorText(1050), base);
  LastXmsError = 0xA0;
  EXPECT_EQ(ErrorText(1000), "Ошибка в VMM"_cp866);  // only 1050 names it
}

}  // namespace
}  // namespace quillet
