/*
 * Checks the texts that for__get_msg formats and the message catalog that can take their place.
 * Built-in texts are read in the test process; each catalog made by with_catalog is used by a
 * child whose NLSPATH and LANG lead to it. A catalog text that is missing or unsuitable must give
 * way to the built-in one.
 */
#include <gmock/gmock.h>
#include <nl_types.h>

#include <filesystem>

#include "support/reports.h"
#include "support/scratch_folder.h"
#include "tavrun/diagnostics.h"
#include "tavrun/program.h"

namespace {

using namespace support;

// Files a catalog under `language`, where the children of the test look for one.
ChildSetup with_catalog(const std::string& language, const std::string& lang_variable,
                        const std::string& messages) {
  std::filesystem::create_directory(language);
  // The quote directive lets a text keep its trailing blank, as in "note %i> ". The messages go
  // into set 1, the set that the comparison with the built catalog reads.
  make_file("source", "$quote \"\n$set 1\n" + messages);
  EXPECT_EQ(std::system((GENCAT " " + language + "/tavrun_msg.cat source").c_str()), 0);
  return without_tracebacks({{"NLSPATH", "./%L/%N"}, {"LANG", lang_variable}});
}

TEST(Messages, AreFormattedWithTheArgumentsGiven) {
  EXPECT_STREQ(for__get_msg(0, 0), "operation completed successfully");
  EXPECT_STREQ(for__get_msg(778, 0), "One of the images to be synchronized with has terminated.");
  EXPECT_STREQ(for__get_msg(7, 0), "Message not found");
  // An inserted argument is not formatted again, so its %s survives. The following lines show that
  // conversions without an argument stay visible and surplus arguments are ignored.
  EXPECT_STREQ(for__get_msg(24, 2, -10, "x%s"), "end-of-file during read, unit -10, file x%s");
  EXPECT_STREQ(for__get_msg(24, 0), "end-of-file during read, unit %d, file %s");
  EXPECT_STREQ(for__get_msg(24, 1, 10), "end-of-file during read, unit 10, file %s");
  EXPECT_STREQ(for__get_msg(41, 2, 10, "x"), "insufficient virtual memory");
  // The 3 limits how much of the string is shown: "I5,X)" is cut to "I5,".
  EXPECT_STREQ(for__get_msg(58, 2, 3, "I5,X)"), "format syntax error at or near I5,");
  EXPECT_STREQ(for__get_msg(156, 2, 1L << 32, -1L), "GENTRAP code = 0x100000000 (-1)");
  EXPECT_STREQ(for__get_msg(651, 1, 'Q'), "Q or $ : nonstandard edit descriptor in format");
  // The inner result is an argument of the outer call, so formatting must not overwrite a text
  // that it has yet to read.
  EXPECT_STREQ(for__get_msg(174, 1, for__get_msg(513, 0)), "SIGSEGV, Unknown");
}

TEST(Messages, ALongTextIsCut) {
  EXPECT_EQ(for__get_msg(400, 1, std::string(1000, 'x').c_str()), std::string(255, 'x'));
}

TEST(Catalog, TheBuiltOneHoldsTheBuiltInTexts) {
  const nl_catd catalog = catopen(BUILT_CATALOG, 0);
  int rows = 0;
  // Compares in both directions: a number missing from the catalog must have no built-in text
  // either.
  for (int number = 1; number < 1000; ++number) {
    const char* text = catgets(catalog, 1, number, nullptr);
    rows += text != nullptr;
    EXPECT_STREQ(for__get_msg(number, 0), text ? text : "Message not found") << number;
  }
  // Guards against a text dropped from both places at once, which the loop would accept.
  EXPECT_EQ(rows, 463);
  catclose(catalog);
}

TEST(Catalog, ServesUntilTheProgramFinishes) {
  const auto setup =
      with_catalog("xx_YY", "xx_YY.UTF-8", "451 \"note %i> \"\n14 \"%d is 100%% not %d\"\n");
  const auto child = run_child(
      [] {
        // Message 451 of the catalog replaces the usual prefix of an information. Number 11 has no
        // text there and falls back to the built-in one, still with the new prefix.
        for__issue_diagnostic(14, 2, 1, 2);
        for__issue_diagnostic(11, 0);
        // The catalog lies under "xx_YY", without the codeset, yet the program must find its own
        // LANG unchanged.
        std::puts(std::getenv("LANG"));
        for_rtl_finish_();
        for__issue_diagnostic(11, 0);
      },
      setup);
  EXPECT_EQ(child.err,
            "note 14> 1 is 100% not 2\n"
            "note 11> unit not connected\n"
            "vostra: info (11): unit not connected\n");
  EXPECT_EQ(child.out, "xx_YY.UTF-8\n");
}

TEST(Catalog, ATextWithOtherConversionsIsPassedOver) {
  // The built-in text takes an integer and then a string. Any other sequence would read the
  // arguments with wrong types, so the built-in text is used. The prefix "%s" is refused likewise,
  // as a number goes there.
  for (std::string text : {"%s %d", "%d", "%d %s %s", "%d %n", "%2$s %1$d", "%d %s %", "%d %ls"}) {
    const auto setup = with_catalog("xx", "xx", "454 \"%s\"\n24 \"" + text + "\"\n");
    EXPECT_EQ(run_child([] { for__issue_diagnostic(24, 2, 10, "x"); }, setup).err,
              "vostra: severe (24): end-of-file during read, unit 10, file x\n")
        << text;
    // gencat merges into a catalog that exists, so each round starts without one.
    std::filesystem::remove_all("xx");
  }
}

TEST(Catalog, ALongLanguageIsLeftWhole) {
  const std::string language = "xx." + std::string(5000, 'u');
  const auto child = run_child(
      [] {
        std::fputs(for__get_msg(513, 0), stdout);
        std::fputs(std::getenv("LANG"), stdout);
      },
      with_catalog("xx", language, "513 \"Who?\"\n"));
  EXPECT_EQ(child.out, "Who?" + language);
}

}  // namespace
