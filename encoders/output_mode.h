// The output quality a host chose with SetOutputFormatVBR/ABR/CBR, kept as
// given; each format checks and maps it (see the format's description).
#pragma once

namespace vyn::enc {

enum class RateControl { kVbr, kAbr, kCbr };

struct OutputMode {
  RateControl control = RateControl::kVbr;
  // VBR: the format's quality figure; ABR and CBR: kbit/s.
  double value = 0;
};

}  // namespace vyn::enc
