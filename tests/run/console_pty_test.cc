// The program on a real terminal: answers typed one line at a time, and the
// screen's bytes with the terminal's own echo of what was typed. The terminal
// passes output on unchanged, so the program's CR and LF bytes show as sent.
#include <gtest/gtest.h>

#include <string>

#include "app/texts.h"
#include "tests/run/vaptab_run.h"
#include "tests/run/whole_run_names.h"
#include "tests/support/child_process.h"
#include "tests/support/pty_session.h"

namespace {

using vaptab_test::console::shown;

TEST(ConsoleOnATerminal, StartOfTheDialogWithTheEchoOfTheAnswer) {
  TemporaryDirectory directory;
  PtySession session(VAPTAB_BINARY, directory.path());
  const std::string p1 = shown(texts::first_temperature_prompt);
  const std::string p2 = shown(texts::last_temperature_prompt);
  ASSERT_TRUE(session.await(p1)) << session.screen();
  session.type("0\r");  // Enter sends CR; the terminal reads it as the line's end
  ASSERT_TRUE(session.await(p2)) << session.screen();
  // Title, attribution, empty line, first prompt, the echo of "0" and Enter,
  // then the blank line (CR alone: nothing is owed after an answer) and the
  // second prompt behind its LF.
  EXPECT_EQ(session.screen(), console::banner() + "0\n" + console::ask_last());
}

TEST(ConsoleOnATerminal, ATableOnTheConsoleContinuesItsLineState) {
  TemporaryDirectory directory;
  PtySession session(VAPTAB_BINARY, directory.path());
  const std::string p1 = shown(texts::first_temperature_prompt);
  const std::string p2 = shown(texts::last_temperature_prompt);
  const std::string pitch = shown(texts::pitch_prompt);
  const std::string output = shown(texts::output_prompt);
  for (const auto& [prompt, answer] :
       {std::pair{p1, "100\r"}, std::pair{p2, "100\r"}, std::pair{pitch, "4\r"}, std::pair{output, "3\r"}}) {
    ASSERT_TRUE(session.await(prompt)) << session.screen();
    session.type(answer);
  }
  ASSERT_TRUE(session.await(std::string(texts::ready_message))) << session.screen();
  session.type("\r");
  EXPECT_EQ(session.wait_for_exit(), 0);
  // The ready message's owed LF is written before the read; the echo of Enter
  // follows, and the page title starts right there, with no LF of its own.
  const std::string expected_tail = std::string(texts::ready_message) + "\r\n" + "\n" + std::string(texts::page_title) +
                                    "\r\n" + std::string(texts::attribution_line) + "\r\n\n";
  const std::string& screen = session.screen();
  const auto at = screen.find(texts::ready_message);
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(screen.substr(at, expected_tail.size()), expected_tail);
  // One row, for 100 °C, without its control column, and the close's LF after it.
  EXPECT_NE(screen.find("\n" + std::string(vaptab_test::row_100) + "\r\n"), std::string::npos);
  EXPECT_EQ(screen.substr(screen.size() - 2), "\r\n");
}

TEST(ConsoleOnATerminal, CtrlCWhileAQuestionWaitsEndsWith130) {
  TemporaryDirectory directory;
  PtySession session(VAPTAB_BINARY, directory.path());
  ASSERT_TRUE(session.await(shown(texts::first_temperature_prompt)));
  session.type("\x03");  // the terminal turns Ctrl+C into SIGINT
  EXPECT_EQ(session.wait_for_exit(), 130);
  EXPECT_NE(session.screen().find("vaptab: error (200): program aborting due to control-C event\r\n"),
            std::string::npos)
      << session.screen();
}

TEST(ConsoleOnATerminal, CtrlZOnALineOfItsOwnEndsTheInput) {
  TemporaryDirectory directory;
  PtySession session(VAPTAB_BINARY, directory.path());
  ASSERT_TRUE(session.await(shown(texts::first_temperature_prompt)));
  session.type("\x1a\r");
  EXPECT_EQ(session.wait_for_exit(), 24);
  EXPECT_NE(session.screen().find("vaptab: severe (24): end-of-file during read, unit -4, file CONIN$\r\n"),
            std::string::npos);
}

}  // namespace
