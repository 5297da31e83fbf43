// Formatted, list-directed and unformatted statements on a unit connected to a pipe, whose other
// end moves the bytes in pieces of any size. Reading the bytes from the pipe, or writing them to
// it, must give the same results, variables and bytes as the same statements on a file.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <thread>

#include "harness.h"
#include "support/formatted.h"
#include "support/scratch_folder.h"
#include "tavrun/list_io.h"
#include "tavrun/unformatted.h"

namespace fuzz {
namespace {

constexpr char file_name[] = "piped";

struct Outcome {
  std::vector<int32_t> results;
  std::string variables, bytes;
  bool operator==(const Outcome&) const = default;
};

// The sizes of the pieces in which the other end moves the bytes; the last goes on to the end.
std::vector<size_t> any_pieces(Input& input) {
  std::vector<size_t> pieces(input.below(12));
  for (size_t& size : pieces)
    size = input.one_of({1, 2, 3, 7, 100, 511, 4096, 9000}) + input.below(3);
  return pieces;
}

// Lets the library see each piece alone: the next is sent once it has taken this one.
void send(int fd, std::string_view bytes, const std::vector<size_t>& pieces,
          const std::atomic<bool>& reader_done) {
  for (size_t i = 0; !bytes.empty(); ++i) {
    const size_t size = i < pieces.size() ? std::min(pieces[i], bytes.size()) : bytes.size();
    if (write(fd, bytes.data(), size) != ssize_t(size)) break;
    bytes.remove_prefix(size);
    for (int waits = 0; waits < 400 && !reader_done; ++waits) {
      int unread = 0;
      if (ioctl(fd, FIONREAD, &unread) != 0 || unread == 0) break;
      usleep(50);
    }
  }
  close(fd);
}

std::string receive(int fd, const std::vector<size_t>& pieces) {
  std::string bytes;
  for (size_t i = 0;; ++i) {
    char piece[16384];
    const size_t size = i < pieces.size() ? std::min(pieces[i], sizeof piece) : sizeof piece;
    const ssize_t got = read(fd, piece, size);
    if (got <= 0) break;
    bytes.append(piece, size_t(got));
  }
  close(fd);
  return bytes;
}

// One statement in each step, until a READ fails.
void run_statements(Input& input, Variables& variables, bool writes, bool formatted,
                    Outcome& outcome) {
  constexpr size_t most_steps = 12;
  for (size_t steps = 0; steps < most_steps && input.has_choices(); ++steps) {
    Statement statement{unit};
    int32_t result;
    if (!formatted) {
      Items items;
      for (size_t count = input.below(4); count > 0; --count) items.add(variables.any(input));
      // On a pipe a long record is made in the last call alone, so each statement is one call.
      result = statement.run(writes ? for_write_seq : for_read_seq, items);
    } else if (input.one_in(2)) {
      auto start = [&](const Items& items) {
        return statement.run(writes ? for_write_seq_lis : for_read_seq_lis, items);
      };
      result = transfer(input, variables, statement, Items(), start,
                        writes ? for_write_seq_lis_xmit : for_read_seq_lis_xmit);
    } else {
      const Format format = input.one_of({"(A)", "(Q,A)", "(A,/,A)", "(2A,$)", "(I5,F9.3)"});
      Items front;
      if (input.one_in(3)) {
        statement.flags |= FOR_IO_ADVANCE;
        front.add("NO");
        if (!writes) {
          statement.flags |= FOR_IO_SIZE;
          front.add({FOR_TYPE_INTEGER4, FOR_PASS_ADDRESS, {slot(variables.allocate(4))}});
        }
      }
      statement.flags |= FOR_IO_FORMAT_IS_TEXT;
      auto start = [&](const Items& items) {
        return statement.run(writes ? for_write_seq_fmt : for_read_seq_fmt, items, &format.desc);
      };
      result = transfer(input, variables, statement, front, start,
                        writes ? for_write_seq_fmt_xmit : for_read_seq_fmt_xmit);
    }
    outcome.results.push_back(result);
    if (result != 0 && !writes) return;
  }
}

Outcome run_on(Input input, bool through_pipe, const std::string& bytes) {
  const bool writes = input.one_in(2), formatted = input.one_in(2);
  const std::vector<size_t> pieces = any_pieces(input);
  Outcome outcome;
  Variables variables(bytes);
  int ends[2] = {-1, -1};
  if (through_pipe) {
    require(pipe(ends) == 0, "a pipe can be made");
  } else if (writes) {
    ends[1] = open(file_name, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  } else {
    support::make_file(file_name, bytes);
    ends[0] = open(file_name, O_RDONLY);
  }
  const int own = writes ? ends[1] : ends[0], other = writes ? ends[0] : ends[1];
  const char* options = formatted ? "" : "FORM=UNFORMATTED";
  require(for_fdopen(own, unit, options, std::strlen(options)) == 0, "the unit connects");

  std::atomic<bool> done = false;
  std::thread other_end;
  if (through_pipe && writes) {
    other_end = std::thread([&] { outcome.bytes = receive(other, pieces); });
  } else if (through_pipe) {
    other_end = std::thread([&] { send(other, bytes, pieces, done); });
  }
  run_statements(input, variables, writes, formatted, outcome);
  done = true;
  require(close_unit(unit) == 0 || !writes, "the unit can be closed");
  if (other_end.joinable()) other_end.join();
  if (!through_pipe && writes) outcome.bytes = support::file_bytes(file_name);
  outcome.variables = variables.contents();
  return outcome;
}

}  // namespace

void run(Input& input) {
  static const support::ScratchFolder folder(support::file_exists("/dev/shm") ? "/dev/shm"
                                                                              : "/tmp");
  std::signal(SIGPIPE, SIG_IGN);  // the reading end may stop before the writer
  Input choices = input;
  const std::string bytes = input.take_rest();
  const Outcome on_file = run_on(choices, false, bytes);
  const Outcome on_pipe = run_on(choices, true, bytes);
  require(on_pipe.results == on_file.results, "a pipe gives the results of a file");
  require(on_pipe.variables == on_file.variables, "a pipe gives the variables of a file");
  require(on_pipe.bytes == on_file.bytes, "a pipe receives the bytes of a file");
}

}  // namespace fuzz
