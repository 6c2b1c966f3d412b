/*
 * Helpers for the demo's form tests: the control registered into a registry file of its own, a
 * synthetic disc image whose track layout is recorded, a form opened on virtual drives, and picks,
 * clicks and checks made as a user makes them. Tests pass the cue path from WriteDisc to OpenForm
 * as the drive description. The waiting helpers poll through QTest::qWait, so the GUI thread's
 * events, and with them the control's callbacks, keep flowing between checks.
 */
#include "tests/demo/form_fixture.h"

#include <QAbstractItemView>
#include <QPushButton>
#include <QTest>
#include <chrono>

#include "tests/support/file_bytes.h"
#include "tests/support/module_entry.h"
#include "tests/support/wait_until.h"
#include "tests/support/wav_reader.h"
#include "virtual/synthetic_image_writer.h"
#include "virtual/virtual_control.h"

namespace vyn::testing {

constexpr std::size_t kSectorBytes = 2352;

std::string RegisterControlInto(const std::string& store_path) {
  // VYN_REGISTRY is pointed at store_path around the call, so the registration lands in that file.
  ScopedEnvironment registry("VYN_REGISTRY", store_path);
  const HRESULT hr = CallModuleEntry(VYN_CONTROL_MODULE, "DllRegisterServer");
  // A module that cannot be loaded gets its own message, apart from any other failing HRESULT.
  if (hr == CO_E_DLLNOTFOUND)
    return std::string("cannot load ") + VYN_CONTROL_MODULE;
  return SUCCEEDED(hr) ? std::string() : "DllRegisterServer failed";
}

std::vector<std::uint8_t> DiscImage::Track(int number) const {
  // The byte range is first sector × 2352 for sectors × 2352 bytes; with tracks {150, 75, 100},
  // track 2 starts at 352800 and is 176400 bytes long. `at` throws for a number below 1 or past
  // the last track.
  const auto begin =
      bin.begin() + static_cast<std::ptrdiff_t>(first_sector.at(number - 1) * kSectorBytes);
  return {begin, begin + static_cast<std::ptrdiff_t>(sectors.at(number - 1) * kSectorBytes)};
}

DiscImage WriteDisc(const std::string& folder, const std::vector<int>& track_sectors) {
  DiscImage disc;
  std::string description = "synthetic:";
  int next = 0;
  // Tracks {150, 75} give "synthetic:a150,a75" and first sectors {0, 150}.
  for (int sectors : track_sectors) {
    description += (next == 0 ? "a" : ",a") + std::to_string(sectors);
    disc.first_sector.push_back(next);
    disc.sectors.push_back(sectors);
    next += sectors;
  }
  auto cue = virtual_drive::WriteSyntheticImage(description, folder, "disc");
  // On failure the layout vectors are filled but cue and bin stay empty.
  if (!cue.ok())
    return disc;
  disc.cue = *cue;
  disc.bin = FileBytes(folder + "/disc.bin");
  return disc;
}

std::unique_ptr<demo::TMainForm> OpenForm(const std::string& drives) {
  if (VynVirtualConfigure(drives.c_str()) != 0)
    return nullptr;
  auto form = std::make_unique<demo::TMainForm>();
  form->show();
  form->activateWindow();
  if (!QTest::qWaitForWindowActive(form.get()))
    return nullptr;
  return form;
}

bool PickRow(QComboBox& combo, int row) {
  combo.showPopup();
  QAbstractItemView* view = combo.view();
  view->setCurrentIndex(view->model()->index(row, combo.modelColumn(), combo.rootModelIndex()));
  // Return in the popup's view commits the highlighted row.
  QTest::keyClick(view, Qt::Key_Return);
  // The offscreen platform may still make the closed popup the active
  // window; the form is given the focus back, as the window system would.
  QTest::qWait(1);
  combo.window()->activateWindow();
  return QTest::qWaitForWindowActive(combo.window()) && combo.currentIndex() == row;
}

void Click(QWidget& form, const char* button) {
  QTest::mouseClick(Component<QAbstractButton>(form, button), Qt::LeftButton);
}

void CheckRows(QWidget& form, const std::vector<int>& rows) {
  auto* list = Component<QTreeWidget>(form, "lvTracks");
  for (int row : rows)
    list->topLevelItem(row)->setCheckState(0, Qt::Checked);
}

QStringList Column(QWidget& form, int column) {
  auto* list = Component<QTreeWidget>(form, "lvTracks");
  QStringList texts;
  for (int i = 0; i < list->topLevelItemCount(); ++i)
    texts << list->topLevelItem(i)->text(column);
  return texts;
}

bool WaitUntilRunEnded(QWidget& form) {
  auto* host = form.findChild<demo::RipperHost*>(QStringLiteral("CDR"));
  if (!host)
    return false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline) {
    // S_FALSE comes back only when no run is going, so it marks the end of the run; otherwise it
    // is retried every 5 ms.
    if (host->control().CancelExtraction() == S_FALSE)
      return true;
    QTest::qWait(5);
  }
  return false;
}

bool WaitForWav(const std::string& path,
                const std::vector<std::uint8_t>& expected,
                std::string* why) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (true) {
    // The file may still be partly written, so a read that fails or differs is retried every 20
    // ms; at least one read happens before the deadline is checked.
    auto data = ReadCdWav(path, why);
    if (data && *data == expected)
      return true;
    if (data)
      *why = path + ": " + std::to_string(data->size()) +
             " bytes of audio that differ from the disc's " + std::to_string(expected.size());
    if (std::chrono::steady_clock::now() > deadline)
      return false;
    QTest::qWait(20);
  }
}

}  // namespace vyn::testing
