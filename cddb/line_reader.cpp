/*
 * Each call assembles one line from the stream. A pass of the loop checks the deadline, peeks up
 * to a chunk of what has arrived, and takes only the bytes up to and including the first LF, so
 * later lines stay in the stream for the next call. Byte counts for the line and for the whole
 * reply grow with each take and are checked before the text is kept.
 */
#include "cddb/line_reader.h"

#include <algorithm>
#include <cstring>

#include "cddb/cddb_error.h"

namespace vyn {

Result<std::string> LineReader::ReadLine() {
  std::string line;
  std::size_t line_bytes = 0;
  int idle_pauses = 0;
  for (;;) {
    if (until_.Passed())
      return CddbError(Message::kSocketTimedOut);
    const Received peeked =
        stream_.Receive({chunk_.data(), kChunkBytes}, ReceiveMode::kPeek, until_);
    if (peeked.status == ReceiveStatus::kFailed)
      return CddbError(Message::kSocketReceiveFailed);
    if (peeked.status == ReceiveStatus::kTimedOut)
      return CddbError(Message::kSocketTimedOut);
    // A closed or empty peek counts one pause and waits 100 ms, or less if the deadline comes
    // first; any data taken later resets the count at the bottom of the loop.
    if (peeked.status == ReceiveStatus::kClosed || peeked.bytes == 0) {
      if (idle_pauses > kMaxIdlePauses)
        return CddbError(Message::kSocketTimedOut);
      ++idle_pauses;
      SleepUntil(Deadline::AfterMs(kIdlePauseMs).Earlier(until_));
      continue;
    }
    const char* end = chunk_.data() + peeked.bytes;
    const char* lf = std::find(static_cast<const char*>(chunk_.data()), end, '\n');
    // Example: a peek of "250 ok\r\nabc" (11 bytes) finds LF at 7, so 8 bytes are wanted and "abc"
    // stays unread.
    const std::size_t wanted =
        lf == end ? peeked.bytes : static_cast<std::size_t>(lf - chunk_.data()) + 1;
    const Received taken = stream_.Receive({chunk_.data(), wanted}, ReceiveMode::kTake, until_);
    if (taken.status == ReceiveStatus::kTimedOut)
      return CddbError(Message::kSocketTimedOut);
    if (taken.status != ReceiveStatus::kData)
      return CddbError(Message::kSocketReceiveFailed);

    line_bytes += taken.bytes;
    reply_bytes_ += taken.bytes;
    // The reply count lives in the reader, so it adds up across every ReadLine of one reply.
    if (line_bytes > limits_.max_line_bytes || reply_bytes_ > limits_.max_reply_bytes)
      return CddbError(Message::kSocketReceiveFailed);
    // chunk_ has one byte beyond kChunkBytes, so this NUL fits even after a full 1024-byte take.
    chunk_[taken.bytes] = '\0';
    line.append(chunk_.data(), std::strlen(chunk_.data()));

    // A take shorter than wanted leaves the LF unread, so the loop goes on gathering the same
    // line.
    if (lf != end && taken.bytes == wanted) {
      std::erase_if(line, [](char c) { return c == '\r' || c == '\n'; });
      return line;
    }
    idle_pauses = 0;
  }
}

}  // namespace vyn
