// Shared pieces of the demo's form tests: the control registered into a
// private registry, a form on a virtual drive, picking and clicking as a
// user does, and the WAV files of a batch checked against the disc image.
//
// Home thread: the test's, which is the GUI thread.
#pragma once

#include <QComboBox>
#include <QTreeWidget>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "demo/main_form.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_folder.h"

namespace vyn::testing {

// Registers the control's module in a registry file of its own for the
// whole run; empty when it worked, else what went wrong.
std::string RegisterControlInto(const std::string& store_path);

// A disc image of audio tracks of the given lengths (in sectors), written
// into `folder` as disc.cue and disc.bin.
struct DiscImage {
  std::string cue;
  std::vector<std::uint8_t> bin;
  std::vector<int> first_sector;  // of each track
  std::vector<int> sectors;       // of each track
  // The bytes of track `number` (from 1).
  std::vector<std::uint8_t> Track(int number) const;
};
DiscImage WriteDisc(const std::string& folder, const std::vector<int>& track_sectors);

// Serves `drives` (as in VYN_VIRTUAL_DRIVES) and opens a form on them,
// shown; null after a failed check.
std::unique_ptr<demo::TMainForm> OpenForm(const std::string& drives);

template <class Widget>
Widget* Component(QWidget& form, const char* name) {
  return form.findChild<Widget*>(QString::fromLatin1(name));
}

// Picks `row` from the drop-down list as a user does, through its popup;
// false when the pick did not take.
[[nodiscard]] bool PickRow(QComboBox& combo, int row);
void Click(QWidget& form, const char* button);
void CheckRows(QWidget& form, const std::vector<int>& rows);
QStringList Column(QWidget& form, int column);

// Waits until the control's run is over, within the deadline. The last
// OnExtractionEnd comes before the worker has finished its file and let the
// run go, so a test that starts another batch waits for this first. Call it
// once the batch's last file is complete: it asks the control to cancel,
// which only a running control takes as a request (to stop a run that has
// nothing left to do).
bool WaitUntilRunEnded(QWidget& form);

// True once `path` holds a well-formed WAV file whose audio is `expected`,
// within the deadline; `why` says what was found otherwise.
bool WaitForWav(const std::string& path,
                const std::vector<std::uint8_t>& expected,
                std::string* why);

}  // namespace vyn::testing
