// The criteria of the content guards, each on lines of real echomail (the
// corpus, saves of BBS readers) that the patterns alone would remove: the
// lines each criterion keeps, and greetings, signatures, service lines and
// header lines that it still leaves to the tests.
#include "engine/content_guard.h"

#include <gtest/gtest.h>

#include <string>

#include "text/cp866_literal.h"

namespace quillet {
namespace {

struct Case {
  const char* criterion;  // the one that keeps the line; "" for none
  std::string line;
  std::string match;  // the name or the rule
};

TEST(ContentGuardTest, ANameLineStaysWhenTheNameStandsInASentence) {
  const Case cases[] = {
      {"N1", "gave up, and the arrangements with the author, Thomas Dell, to ", "Thomas"},
      {"N1", " RHS> Hаверное. Jack обычный."_cp866.data(), "Jack"},
      {"N1", "а ты, Саша, отлыниваешь.. Hе хорошо"_cp866.data(), "Саша"_cp866.data()},
      {"N1", "Albano, Peter of: died in prison circa 1310", "Peter"},
      {"N1", "(3)  Addey, John:  Harmonics in Astrology", "John"},
      {"N2", "Typed for you by Nancy Coleman.", "Nancy"},
      {"N2", "ни BIOS, ни mhdd, ни Victoria."_cp866.data(), "Victoria"},
      {"N2", "Lee Veal, 8809 Linda Lane, Rowlett, Tx 75088", "Linda"},
      {"N2", "Charles West, Wes Gale, Norman Rheaume, Bill Wittman", "Charles"},
      {"N2", " Thanks, Peter! I feel a lot better now! :)", "Peter"},
      {"N2", "     William Chapple is working on a BBS for the MM/1 and also will be", "William"},
      {"N2", "                      by Sandy and Doug Kopf", "Doug"},
      {"N3", "Tim knows that.", "Tim"},
      {"N3", "JW>Jack Chick comic book.", "Jack"},
      {"N4", "Roman := TempStr;", "Roman"},
      {"N4", "  Roman: string;", "Roman"},
      {"", "David;", "David"},
      // Greetings and signatures.
      {"", "Hi, Ivan!", "Ivan"},
      {"", "Привет, Вася!"_cp866.data(), "Вася"_cp866.data()},
      {"", "CP> David,", "David"},
      {"", "Best regards, Ivan Petrov", "Ivan"},
      {"", "Paul G. Seymour", "Paul"},
      {"", "Kevin J Pease", "Kevin"},
      {"", "In Christ...Dan", "Dan"},
      {"", "Greg S.S. Bell                         Chris Brown", "Chris"},
      {"", "Alexey V. Vissarionov aka Gremlin from Kremlin", "Alexey"},
      {"", "Bob <bob@kc2wz.bubble.org>", "Bob"},
      {"", "     Hwy. 263 N.                  (501 746 4747  Raymond Patterson)", "Raymond"},
      {"", "     Alexey A. Grintsov    mail to: aag55(at)mail.ru    ICQ UIN: 344887585", "Alexey"},
      {"", " Модератор - Николай Симонов (Nick Simonov, 2:5020/8080.1)"_cp866.data(), "Nick"},
      {"", "Дмитрий Баргамов. 73!              _Altyn_ CB Radio (RX3AVD)"_cp866.data(),
       "Дмитрий"_cp866.data()},
      {"", "Hello Ivan and all!", "Ivan"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NameReadsAsText(c.line, c.match), *c.criterion != '\0')
        << c.criterion << ": " << c.line;
  }
}

TEST(ContentGuardTest, ARuleMatchStaysWhenTheRestOfTheLineIsASentence) {
  const Case cases[] = {
      {"R2",
       "Привет всем.Вроде был когда то \"админовский\" стик, или как там его, суть "_cp866.data(),
       "Привет всем"_cp866.data()},
      {"R2", " RM> Привет всем.Вроде был когда то \"админовский\" стик, или"_cp866.data(),
       "Привет всем"_cp866.data()},
      {"R2", "да и на текущий момент меня 64-битки не интересуют пока... :-)"_cp866.data(),
       "Пока."_cp866.data()},
      {"R2", "А вообще - здравствуй командная строка. Давно не виделись..."_cp866.data(),
       "Здравствуй"_cp866.data()},
      {"R2", "I was quite pleased & surprised to see your name pop up in the userlog a", "See you"},
      {"R2", "I titled this message as 'greetings'", "Greetings"},
      {"R2", "TJ> Hello all. I was just wondering if anyone has ported the infozip &",
       "\"Hello \""},
      {"R2", "Page 3 of the manual says what to do", "Page @Num of"},
      // Greetings and farewells, with a name or a date beside them.
      {"", "Hello, All!", "Hello, All"},
      {"", "Привет всем участникам эхи!"_cp866.data(), "Привет всем"_cp866.data()},
      {"", "С уважением, Igor                           29 Авг 12 года"_cp866.data(),
       "С уважением"_cp866.data()},
      {"", "Всяческих благ. Искренне Ваш, Vladimir Fyodorov, эсквайр."_cp866.data(),
       "Искренне ваш"_cp866.data()},
      {"", "Page 2 of 3", "Page @Num of"},
      // R1: a rule of a reader's mark, whatever follows it.
      {"", " ! Origin: the little station in the middle of nowhere (2:5020/1)", "! Origin:"},
      {"", "* SLMR 2.1a * God often gives nuts to toothless people", "* SLMR"},
      {"", " * Forwarded by Ivan Petrov from the echo of the local users", "* Forwarded by"},
      // A rule that does not match the line.
      {"", "a sentence without the greeting in it at all", "Hello"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RuleMatchReadsAsText(c.line, c.match), *c.criterion != '\0')
        << c.criterion << ": " << c.line;
  }
}

TEST(ContentGuardTest, HeaderLinesOfEveryReaderAndLinesThatAreNone) {
  struct HeaderCase {
    const char* criterion;  // "" for a line that is no header line
    std::string line;
  };
  const HeaderCase cases[] = {
      {"H1", ""},
      {"H1", "   "},
      {"H1", "\f"},
      {"H2", "= RU.LINUX.CHAINIK ============================================================"},
      {"H2", "─────────────────────────────"_cp866.data()},
      {"H2", "--------------------- copy follows --------------------------------"},
      {"H3", " From : Denis Chernayev                     2:5030/830.57    19 Apr 12  19:51:02"},
      {"H3", "To      : All"},
      {"H3", "Msg #: 123"},
      {"H3", "Original Message Date: 12 Mar 92  14:03:11"},
      {"H3", "  To: DON BIVENS                    Recvd: NO  "},
      {"H3", "Attr:   "},
      {"H3", " Тема : Видео о Линуксе"_cp866.data()},
      {"H4", "(1)   Fri 5 Jun 92 17:42"},
      {"H4", "072/417 11 Nov 89 03:25:00"},
      {"H4", "Message # 4033 *MM1 TECH Echo*"},
      {"H4", "Message #10182 \"QuickBBS\" (RECEIVED)"},
      {"H5", "@MSGID: 2:5020/1 4f903477"},
      {"H5", "\x01PID: Ed 1.0"},
      {"H5", "@JID: x"},
      {"", "{"},
      {"", "  (*  "},
      {"", "/*"},
      {"", "John, here is exact copy as your test msg got tossed to my net msg base;"},
      {"", "Candlemas end"},
      {"", "                  THE BARDIC YEAR"},
      {"", "                 Investigations/Research"},
      {"", "http://www.example.com/page"},
      {"", "We met at 10:30 and then talked about the whole thing for hours"},
      {"", "Public Message"},
      {"", "     This field: is indented too far"},
      // A colon after words that name no field of a reader's header.
      {"", "  Unit Sorting: the quick sort of Hoare"},
      {"", "CONTRIBUTED BY:  Robert B. Klinn, ParaNet Director of"},
      {"", "Note: the program reads its rules once"},
  };
  for (const HeaderCase& c : cases) {
    EXPECT_EQ(ReadsAsHeaderLine(c.line), *c.criterion != '\0') << c.criterion << ": " << c.line;
  }
  EXPECT_TRUE(IsCodeOpener(" { "));
  EXPECT_TRUE(IsCodeOpener("(*"));
  EXPECT_FALSE(IsCodeOpener("{ a comment }"));
}

TEST(ContentGuardTest, ATearlineIsThreeDashesAndABlankOrTheEnd) {
  const std::pair<std::string_view, bool> cases[] = {
      {"---", true},
      {"--- GoldED+/W32-MINGW 1.1.5-b20060515", true},
      {"-+- GoldED 2.50", true},
      {" > --- Editor 1.0", true},
      {"---\tEditor", true},
      // T1
      {"---------- Recipe via Meal-Master (tm) v7.04", false},
      {"---Southern Living magazine", false},
      {"-------", false},
      {"-+-+-+-", false},
  };
  for (const auto& [line, tearline] : cases) EXPECT_EQ(IsEchomailTearLine(line), tearline) << line;
}

TEST(ContentGuardTest, AnEllipsisLineStaysWhenItGoesOnWithASentence) {
  const Case cases[] = {
      {"E1", "    ... в котором неудобно почти всё :("_cp866.data(), ""},
      {"E1", "  ...on entry", ""},
      {"E1", " AK>     ... в котором неудобно почти всё :("_cp866.data(), ""},
      {"E2", "JF> ...и из бсд бpать не только ~ конфиг, но и из /etc глобальный."_cp866.data(), ""},
      {"E2", "...and then he left", ""},
      {"E3", "-> .... 1 Meg SIMMs on the I/O board and 4 Meg SIMMs on the", ""},
      {"E3", ".....", ""},
      // Taglines.
      {"", "... Golded+, Husky, RNTrack maintainer", ""},
      {"", "...В действительности всё совсем не так, как на самом деле"_cp866.data(), ""},
      {"", " MM> ... A quoted tagline", ""},
      {"", "...", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EllipsisReadsAsText(c.line), *c.criterion != '\0') << c.criterion << ": " << c.line;
  }
}

}  // namespace
}  // namespace quillet
