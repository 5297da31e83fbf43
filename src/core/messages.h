// The texts of messages: from the catalog when the program has one, else built in. The catalog is
// looked for when the first text is needed. These routines leave errno alone and serve any thread.
#pragma once

#include <initializer_list>
#include <span>

#include "core/message_format.h"
#include "core/status.h"

namespace tavrun {

// The text with its placeholders; that of msg::not_found when there is no such message.
const char* message_text(Status number);

// Whether the message takes the name of a specifier before the unit and the file.
constexpr bool names_a_specifier(Status number) {
  return number == msg::bad_specifier_for_connected_file ||
         number == msg::bad_value_for_connected_file;
}

// The library's name, as the prefix of reports of system errors.
const char* facility_name();

// The message's text formatted as by format_text: cut to `out`, ended by a NUL. Answers its length.
size_t format_message(std::span<char> out, Status number,
                      std::initializer_list<MessageArgument> arguments = {});

// From here on the built-in texts serve. Texts handed out earlier must no longer be used.
void for__message_catalog_close();

}  // namespace tavrun
