// Prints the built-in messages as the source of a message catalog, for gencat.
#include <cstdio>

#include "core/message_table.h"

int main() {
  std::printf("$quote \"\n$set 1\n");
  for (const auto& row : tavrun::for_msgtab_mervo) {
    // The messages of a catalog are numbered from 1.
    if (row.number != tavrun::ok) std::printf("%d \"%s\"\n", row.number, row.text);
  }
  return std::fflush(stdout) != 0;
}
