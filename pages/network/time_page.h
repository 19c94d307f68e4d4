// The time and date page ("Maintenance \ Time and Date"): the device's
// clock, time zone, daylight-saving rule and NTP client, or a date and time
// set by hand while NTP is off.
//
//   - Opens a time handle on the window session; every showing reads the
//     device and sets the manual lists to this computer's clock.
//   - Which time zones allow daylight saving comes from "SNTPFile.RD" in the
//     module's data folder, read once when the page is made: one line per
//     zone in list order, a first digit other than 0 allowing it.  A file
//     that cannot be opened is reported and leaves daylight saving off for
//     every zone; a short file leaves the zones it lacks off.
//   - Save checks the daylight-saving dates and, with NTP on, the server
//     address (each failure a "Warning" box, nothing written), then writes
//     everything in one request.  The settings read and written are rows of
//     a binder; the rules of the zone, daylight saving and NTP are the
//     page's own.
#pragma once

#include <QString>
#include <array>

#include "shell/binder.h"
#include "shell/device_page.h"

class CIpAddressCtrl;
class QCheckBox;
class QComboBox;
class QDateTime;
class QLabel;
class QPushButton;

class CTimePage : public CDevicePage {
  Q_OBJECT
 public:
  static constexpr int kZones = 75;
  static constexpr int kFirstYear = 2002;

  // What the binder exchanges with the controls: the settings of one read
  // or write (the manual date and time are not read; they follow this
  // computer's clock).
  struct CTimeForm {
    char current[256];
    int32_t zoneIndex;  // the device's zone - 1
    int32_t dst;
    int32_t offset;
    char dates[256];  // "start month,week,day,time,end month,week,day,time"
    int32_t ntp;
    char server[20];
  };

  CTimePage(AP_HANDLE session, QWidget* parent);

  void OnGetDone() override;
  void OnSave();
  // The table file's flags: non-zero where the zone allows daylight saving.
  const std::array<int, kZones>& DstFlags() const { return dstFlags_; }
  // The manual lists set to a date and time (the computer's clock on each
  // showing and after a Save).
  void SetManualTime(const QDateTime& time);
  // "MM-DD-YYYY hh:mm:ss" of the manual lists.
  QString ManualTimeText() const;
  static QStringList ZoneTexts();
  // Names of bound controls the page lacks (empty unless misspelt).
  QStringList UnboundNames() const { return binder_.Missing(); }

 private:
  void ReadTableFile();
  void OnZoneChanged();
  void OnDstChanged();
  void OnNtpChanged();
  void OnCopyServer();
  QString DatesText() const;
  void BindRows();

  std::array<int, kZones> dstFlags_{};
  QLabel* currentTime_;
  QComboBox* zone_;
  QCheckBox* dst_;
  QComboBox* dstOffset_;
  QLabel* dstOffsetLabel_;
  std::array<QComboBox*, 8> dates_;  // start month, week, day, time; end the same
  std::array<QStringList, 8> dateEntries_;  // each list's entries, as it holds them
  QCheckBox* ntp_;
  CIpAddressCtrl* ntpServer_;
  QPushButton* copyServer_;
  QComboBox* serverList_;
  QWidget* manualPanel_;
  std::array<QComboBox*, 6> manual_;  // year, month, day, hour, minute, second
  QPushButton* copyComputer_;
  QPushButton* save_;
  CRecordBinder<CTimeForm> binder_;
};
