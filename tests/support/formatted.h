// Formatted READ and WRITE with the format as text. Each answers its IOSTAT value.
//
//   EXPECT_EQ(written("(I2)", 10), "10\n");
//   write_formatted(10, "(A,I3)", "n =", 5);
//   read_formatted(Statement{10}.with({{FOR_KEY_POS, 4}}), "(I3)", n);
#pragma once

#include "support/fortran.h"
#include "support/scratch_folder.h"
#include "tavrun/formatted_io.h"

namespace fortran {

// The format argument of an entry, under FOR_IO_FORMAT_IS_TEXT.
struct Format {
  Format(std::string_view text) : desc{int64_t(text.size()), text.data()} {}
  Format(const char* text) : Format(std::string_view(text)) {}
  Format(const std::string& text) : Format(std::string_view(text)) {}

  for_fmt_text_desc desc;
};

// A statement whose format is text, from a unit number or from a statement with other flags.
struct FormattedStatement : Statement {
  FormattedStatement(int32_t number) : FormattedStatement(Statement{number}) {}
  FormattedStatement(const Statement& statement) : Statement(statement) {
    flags |= FOR_IO_FORMAT_IS_TEXT;
  }
};

template <typename... Values>
int32_t write_formatted(FormattedStatement statement, Format format, Values&&... values) {
  return statement.run(for_write_seq_fmt, Items(std::forward<Values>(values)...), &format.desc);
}

template <typename... Values>
int32_t read_formatted(FormattedStatement statement, Format format, Values&&... values) {
  return statement.run(for_read_seq_fmt, Items(std::forward<Values>(values)...), &format.desc);
}

// With ADVANCE='NO'.
template <typename... Values>
int32_t write_partial(FormattedStatement statement, Format format, Values&&... values) {
  statement.flags |= FOR_IO_ADVANCE;
  return write_formatted(statement, format, "NO", std::forward<Values>(values)...);
}

template <typename... Values>
int32_t read_partial(FormattedStatement statement, Format format, Values&&... values) {
  statement.flags |= FOR_IO_ADVANCE;
  return read_formatted(statement, format, "NO", std::forward<Values>(values)...);
}

// With REC=.
template <typename... Values>
int32_t write_formatted_at(FormattedStatement statement, int64_t record, Format format,
                           Values&&... values) {
  return statement.run(for_write_dir_fmt, Items(std::forward<Values>(values)...), record,
                       &format.desc);
}

template <typename... Values>
int32_t read_formatted_at(FormattedStatement statement, int64_t record, Format format,
                          Values&&... values) {
  return statement.run(for_read_dir_fmt, Items(std::forward<Values>(values)...), record,
                       &format.desc);
}

// The first value is the internal file.
template <typename... Values>
int32_t write_internal(FormattedStatement statement, Format format, Values&&... values) {
  return statement.run_internal(for_write_int_fmt, Items(std::forward<Values>(values)...),
                                &format.desc);
}

template <typename... Values>
int32_t read_internal(FormattedStatement statement, Format format, Values&&... values) {
  return statement.run_internal(for_read_int_fmt, Items(std::forward<Values>(values)...),
                                &format.desc);
}

// The bytes of a new file after `write(unit)`, followed by "<IOSTAT>" if that is not 0.
template <typename Write>
std::string written_by(for_io_stmt_flags flags, Write write) {
  constexpr int32_t unit = 97;
  int32_t status =
      open_unit(unit, {{FOR_KEY_FILE, "written.txt"}, {FOR_KEY_STATUS, "REPLACE"}}, flags);
  if (status == 0) status = write(unit);
  if (const int32_t closed = close_unit(unit)) status = closed;
  const std::string bytes = support::file_bytes("written.txt");
  return status == 0 ? bytes : bytes + "<" + std::to_string(status) + ">";
}

// The same for one WRITE, in a program that is compiled with `flags`.
template <typename... Values>
std::string written_under(for_io_stmt_flags flags, Format format, Values&&... values) {
  return written_by(iostat | flags, [&](int32_t unit) {
    return write_formatted(Statement{unit, iostat | flags}, format,
                           std::forward<Values>(values)...);
  });
}

template <typename... Values>
std::string written(Format format, Values&&... values) {
  return written_under(0, format, std::forward<Values>(values)...);
}

}  // namespace fortran
