/*
 * Checks the routines that read single keys, strings and pending keys against a pseudo-terminal
 * that takes the place of standard input. The fixture opens the typing side before SetUp puts the
 * other side on descriptor 0, and TearDown expects line mode and echo to be on again. Keys come
 * from a second thread once line mode is off, or directly where the routine must not wait.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <thread>

#include "tavrun/portability.h"

namespace {

// Standard input is a pseudo-terminal, at whose other side the test types.
class Keyboard : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(typist_ >= 0 && grantpt(typist_) == 0 && unlockpt(typist_) == 0);
    ASSERT_EQ(dup2(open(ptsname(typist_), O_RDWR | O_NOCTTY), STDIN_FILENO), STDIN_FILENO);
  }

  void TearDown() override {
    EXPECT_EQ(modes(), ICANON | ECHO) << "the settings were not put back";
  }

  static tcflag_t modes() {
    termios settings = {};
    tcgetattr(STDIN_FILENO, &settings);
    return settings.c_lflag & (ICANON | ECHO);
  }

  void type(std::string_view keys) const {
    EXPECT_EQ(write(typist_, keys.data(), keys.size()), keys.size());
  }

  // Types once a routine waits for single keys, and expects the terminal to have `wanted` then.
  std::jthread type_when_asked(std::string_view keys, tcflag_t wanted) const {
    return std::jthread([=, this] {
      while ((modes() & ICANON) != 0) std::this_thread::yield();
      EXPECT_EQ(modes(), wanted);
      type(keys);
    });
  }

  // The echo shows that the terminal has taken the key in; without this wait the next peek could
  // come too early.
  void wait_for_echo() const {
    pollfd echo = {typist_, POLLIN, 0};
    EXPECT_EQ(poll(&echo, 1, -1), 1);
  }

 private:
  int typist_ = posix_openpt(O_RDWR | O_NOCTTY);
};

TEST_F(Keyboard, OneKeyComesWithoutEchoOrEnter) {
  const std::jthread typing = type_when_asked("y", 0);
  char key = '?';
  EXPECT_EQ(getcharqq_(&key), &key);
  EXPECT_EQ(key, 'y');
}

TEST_F(Keyboard, AStringEndsAtAControlKeyAForeignOneOrItsLength) {
  // The literal is split because `e` and `f` would otherwise count as hexadecimal digits of the
  // escape.
  const std::jthread typing = type_when_asked(
      "abc\nd\xE9"
      "efghijk",
      ECHO);
  for (const std::string_view expected : {"abc  ", "d    ", "efghi"}) {
    std::string text = "?????";
    EXPECT_EQ(getstrqq_(text.data(), 5), std::min<size_t>(expected.find(' '), 5));
    EXPECT_EQ(text, expected);
  }
}

TEST_F(Keyboard, PeekingNeitherWaitsNorTakesTheKey) {
  EXPECT_EQ(peekcharqq_(), 0);
  type("k");
  wait_for_echo();
  EXPECT_EQ(peekcharqq_(), 1);
  char key = '?';
  EXPECT_EQ(*getcharqq_(&key), 'k');
}

}  // namespace
