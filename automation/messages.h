// Every text the control shows a host, once. Each row is
//   X(identifier, "text")
// The texts are the control's own and are used exactly as they stand.
#pragma once

// Each row is expanded once for the enum and once for the text switch below, so an identifier and
// its text always come from the same row, and adding a row adds both. Texts are not unique:
// kCddbNotHttp and kCddbHttpStatus share one, told apart only by identifier. kWavPipeFailed holds
// %d and %s placeholders, so it is a format rather than finished text.
#define VYN_CONTROL_MESSAGE_LIST(X)                                                     \
  X(kNoCdDrives, "Seems like you don't have any CD drives...")                          \
  X(kExtractionInProgress, "Extraction is already in progress.")                        \
  X(kEncoderNotSet, "External encoder is not set.")                                     \
  X(kQueueEmpty, "Extraction queue is empty.")                                          \
  X(kNoSuchTrack, "No such track on the disk")                                          \
  X(kNoActiveCddbRecord, "No active CDDB record.")                                      \
  X(kCddbCannotInitSockets, "CDDB error #1: Cannot initalise WinSock.")                 \
  X(kCddbInternalError, "CDDB error #3: internal error.")                               \
  X(kCddbConnectTimedOut, "CDDB error #4: cannot connect, timed out.")                  \
  X(kCddbServerNotFound, "CDDB error #5: server not found.")                            \
  X(kCddbCannotSend, "CDDB error #6: cannot send cddb request.")                        \
  X(kCddbNotHttp, "CDDB error #7: wrong server response.")                              \
  X(kCddbHttpStatus, "CDDB error #8: wrong server response.")                           \
  X(kCddbNoRecords, "CDDB error #9: no records for your disk found.")                   \
  X(kCddbUnknownFailure, "CDDB error #10: CDDB request failed for unknown reason.")     \
  X(kSocketReceiveFailed, "Socket error: failed to receive data.")                      \
  X(kSocketTimedOut, "Socket error: timed out.")                                        \
  X(kReaderNoResultPlace, "Internal Error #7600")                                       \
  X(kReaderNoBuffer, "Internal Error #7601")                                            \
  X(kUnknownJobKind, "Internal error #7603")                                            \
  X(kCancelledByUser, "Cancelled by user.")                                             \
  X(kUnableToOverwrite, "Unable to overwrite.")                                         \
  X(kCannotCreateWav, "Cannot create wav-file")                                         \
  X(kWriteError, "Write error")                                                         \
  X(kWavPipeFailed, "Internal error %d: %s")                                            \
  X(kOutputNameTooLong, "Output file name is too long.")                                \
  X(kEncoderCannotStart, "Internal error #7653. External encoder was unable to start.") \
  X(kEncoderRefusesFormat, "Internal error #7654. Cannot start encoding.")              \
  X(kEncoderWriteFailed, "Internal error #7655. Error writing to external encoder.")    \
  X(kEncoderProblem, "Internal error #7656. External encoder problem.")                 \
  X(kOverwriteQuestion, "File already exists. Do you wish to overwrite it?")            \
  X(kOverwriteCaption, "Tarnwell Control")                                              \
  X(kReadOffsetOutOfRange, "Read offset must lie between -5880 and 5880 samples.")

namespace vyn {

// Enumerators follow row order from 0, so inserting a row shifts the value of every later
// identifier.
enum class Message {
// Keeps only the identifier of each row and drops its text.
#define VYN_MESSAGE_ENUM(id, text) id,
  VYN_CONTROL_MESSAGE_LIST(VYN_MESSAGE_ENUM)
#undef VYN_MESSAGE_ENUM
};

// The text of a message, in the ANSI code page (all are ASCII).
constexpr const char* MessageText(Message message) {
  // Every enumerator has a case generated from the same list, and each case returns, so a valid
  // Message never falls out of the switch.
  switch (message) {
// A row becomes a case returning its string literal, which has static storage, so the returned
// pointer stays valid for the program's life.
#define VYN_MESSAGE_TEXT(id, text) \
  case Message::id:                \
    return text;
    // Because the function is constexpr, a constant Message can resolve its text at compile time.
    VYN_CONTROL_MESSAGE_LIST(VYN_MESSAGE_TEXT)
#undef VYN_MESSAGE_TEXT
  }
  // Reached only for a value outside the list, such as static_cast<Message>(999). Returning ""
  // rather than null lets callers like ReportError always build a string_view from the result.
  return "";
}

}  // namespace vyn
