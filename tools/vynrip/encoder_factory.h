// The encoder for an encoded rip: created through the class registry by the
// format's ProgID (vynrip never links the encoder component), with the
// extension rule on, the quality the user asked for, and the encoder's own
// refusal of existing files left on until vynrip has cleared the names.
//
// Home thread: the host's (the encoder is handed to the control there).
#pragma once

#include <optional>

#include "automation/interfaces.h"
#include "platform/com/com_ptr.h"
#include "platform/com/result.h"
#include "tools/vynrip/output_format.h"

namespace vyn::rip {

// `quality` goes to SetOutputFormatVBR when given. The error's text says
// what to do when the encoder is not registered.
Result<ComPtr<IVynAudioEncoder>> CreateEncoder(OutputFormat format, std::optional<float> quality);

// Lets the encoder replace existing files: vynrip has asked about or been
// told to replace every name it queues.
Result<void> AllowReplacing(IVynAudioEncoder* encoder);

}  // namespace vyn::rip
