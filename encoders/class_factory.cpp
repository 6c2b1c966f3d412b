/*
 * Builds the table of creatable encoder classes, one per entry of kEncoderFormats, and answers
 * each class-object request from it.
 */
#include "encoders/class_factory.h"

#include <vector>

#include "automation/class_factory.h"
#include "encoders/audio_encoder.h"

namespace vyn::enc {
namespace {

std::vector<CreatableClass> EncoderClasses() {
  std::vector<CreatableClass> classes;
  for (const EncoderFormat* format : kEncoderFormats) {
    // Each maker captures its format pointer by value; the formats are namespace-scope constants,
    // so they outlive the table.
    classes.push_back({format->clsid, [format](REFIID iid, void** object) {
                         return CreateAudioEncoder(*format, iid, object);
                       }});
  }
  return classes;
}

}  // namespace

HRESULT GetEncoderClassObject(REFCLSID clsid, REFIID iid, void** object) {
  // Released by the static's destructor when the module is unloaded.
  static ClassObjects classes(EncoderClasses());
  // Unknown class ids are answered by ClassObjects::Get.
  return classes.Get(clsid, iid, object);
}

}  // namespace vyn::enc
