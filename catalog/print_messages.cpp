// Prints the built-in messages: as the source of a message catalog, for gencat, or, given
// --markdown, as docs/message-list.md.
#include <cstdio>
#include <string_view>

#include "core/message_table.h"

namespace {

void print_catalog_source() {
  std::printf("$quote \"\n$set 1\n");
  for (const auto& row : tavrun::for_msgtab_mervo) {
    // The messages of a catalog are numbered from 1.
    if (row.number != tavrun::ok) std::printf("%d \"%s\"\n", row.number, row.text);
  }
}

void print_markdown() {
  constexpr const char* severities[] = {"", "info", "warning", "error", "severe"};
  std::printf(
      "# All messages\n\n"
      "Made by `make docs` from the built-in table. See also [messages.md](messages.md).\n\n"
      "| number | severity | text |\n|---:|---|---|\n");
  for (const auto& row : tavrun::for_msgtab_mervo) {
    std::printf("| %d | %s | `%s` |\n", row.number, severities[int(row.severity)], row.text);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && argv[1] == std::string_view("--markdown")) {
    print_markdown();
  } else {
    print_catalog_source();
  }
  return std::fflush(stdout) != 0;
}
