// The filter page against simulated access points: what a showing fills,
// the checks of Add, the list at its limit, saves read back from the
// device's configuration, and the ACL file through the host's FTP server.
#include "pages/wireless/macfilter_page.h"

#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <regex>

#include "pages/testing/page_fixture.h"
#include "host/testing/host_with_ftp.h"
#include "platform/testing/qt_wait.h"
#include "shell/grid_list_ctrl.h"
#include "shell/mac_edit.h"
#include "shell/shell_ui_recorder.h"
#include "shell/test_shots.h"

namespace {

using kav::pages::testing::WindowFixture;
using kav::sim::testing::SimProcess;
using kav::testing::waitUntil;

// The device's list as its configuration keeps it, in document order.
std::vector<std::string> AclOf(const SimProcess& sim, size_t device) {
  // Takes the whole configuration of one simulated device and returns the text of each ACL entry
  // exactly as stored, so case and separators are the device's own.
  const std::string xml = sim.configXml(device);
  std::vector<std::string> out;
  // The id attribute is matched but not captured, so the order returned is document order, not id
  // order.
  static const std::regex kMac(R"(<mac id="\d+">([^<]*)</mac>)");
  // The slice runs from the first <acl> to the first </acl>. A configuration with no ACL section
  // gives an empty list, which the locked device's check relies on.
  const size_t from = xml.find("<acl>"), to = xml.find("</acl>");
  if (from == std::string::npos || to == std::string::npos) return out;
  const std::string acl = xml.substr(from, to - from);
  for (std::sregex_iterator m(acl.begin(), acl.end(), kMac), end; m != end; ++m) out.push_back((*m)[1]);
  return out;
}

// The text of the first element `name` inside the first radio's `within`.
std::string Element(const SimProcess& sim, size_t device, const std::string& within, const std::string& name) {
  const std::string xml = sim.configXml(device);
  // The three finds are chained: the first `within` after <wlan>, then the first `name` after
  // that. A missing outer tag yields npos, the next find from npos also fails, and the result is
  // "(none)".
  const size_t at = xml.find("<" + name + ">", xml.find("<" + within + ">", xml.find("<wlan>")));
  if (at == std::string::npos) return "(none)";
  // Skips '<', the name and '>'. For example, with "mode" the text starts six characters after
  // `at`.
  const size_t from = at + name.size() + 2;
  return xml.substr(from, xml.find("</" + name + ">", from) - from);
}

// The wait dialog is up (a closed one goes away a moment later).
bool Waiting(CMacFilterPage* page) { return page->WaitDialog() && page->WaitDialog()->isVisible(); }

// Keeps only Message calls, so file dialogs answered through the same recorder are not counted.
// Tests that read Calls()[0] rely on the message being the first call.
QStringList Messages(const CShellUiRecorder& ui) {
  QStringList texts;
  for (const auto& c : ui.Calls())
    if (c.kind == CShellUiRecorder::Kind::Message) texts << c.text;
  return texts;
}

// Entry i gets 02AA00 followed by i as six hex digits: i=1 gives 02AA00000001 and i=256 gives
// 02AA00000100. The first byte 02 has its group bit clear, so every address is unicast and
// distinct.
std::string ManyAcl(int n) {
  std::string out;
  for (int i = 1; i <= n; ++i) {
    char line[80];
    std::snprintf(line, sizeof line, "xml.wlan/inf[id=1]/acl/mac[id=%d] = 02AA00%06X\n", i, i);
    out += line;
  }
  return out;
}

// The band alternates 1, 2, 1, … so 300 stations put 150 on band 1. The last two octets are i/256
// and i%256 (i=299 gives 01:2B), and the signal is i%100.
std::string ManyStations(int n) {
  std::string out;
  for (int i = 0; i < n; ++i) {
    char line[96];
    std::snprintf(line, sizeof line, "station = %d|00:22:00:00:%02X:%02X|dot11g|Open System|%d|off|Big\n", 1 + i % 2,
                  i / 256, i % 256, i % 100);
    out += line;
  }
  return out;
}

// The indices follow the scenario sections ${0} to ${4} in the same order.
enum Device : size_t { kOffice, kFull, kClient, kEmpty, kLocked };

class MacFilter : public ::testing::Test {
 protected:
  // One simulator process with five devices serves every test, so an ACL written by one test is
  // what a later test on the same device reads. The FTP host is created first because its port
  // goes into the simulator's arguments.
  static void SetUpTestSuite() {
    kav::testing::ensureApp();
    configHome_ = new QTemporaryDir;
    // Points the shell's saved settings at a temporary directory that is removed with the suite.
    qputenv("XDG_CONFIG_HOME", configHome_->path().toLocal8Bit());
    host_ = new kav::host::testing::HostWithFtp;
    sim_ = new SimProcess(kav::sim::testing::SimOptions{
        .devices = 5,
        // A mask that puts this computer's loopback address beside the devices.
        .scenario = "[*]\nxml.wan/rg/inf[id=1]/static/netmask = 255.0.0.0\n"
                    "[${0}]\n"
                    "xml.wlan/inf[id=1]/acl/mode = 1\n"
                    "xml.wlan/inf[id=1]/acl/mac[id=1] = 001122334455\n"
                    "xml.wlan/inf[id=1]/acl/mac[id=2] = aa-bb-cc-dd-ee-01\n"
                    "xml.wlan/inf[id=1]/partition/codes = 0,1,2,0,0,0,0,0\n"
                    "xml.wlan/inf[id=1]/multi/state = 1\n"
                    "station = 1|00:11:22:33:44:66|dot11n|WPA2-PSK|87|on|Office\n"
                    "station = 2|00:11:22:33:44:77|dot11a|Open System|40|off|Office5\n"
                    "station = 1|00:11:22:33:44:88|dot11g|WEP|12|off|Lab\n"
                    "[${1}]\n"
                    "xml.wlan/inf[id=1]/acl/mode = 2\n" +
                    ManyAcl(256) + ManyStations(300) +
                    "[${2}]\n"
                    "xml.wlan/inf[id=1]/ap_mode = 3\n"
                    "xml.wlan/inf[id=1]/acl/mode = 1\n"
                    "[${3}]\n"
                    // Reads answer, writes go unanswered.
                    "[${4}]\nwrite_community = elsewhere\n",
        .extraArgs = {"--ftp-port", std::to_string(host_->port())}});
  }
  // Deleted in reverse order of creation: the simulator goes before the FTP host whose port it was
  // given.
  static void TearDownTestSuite() {
    delete sim_;
    delete host_;
    delete configHome_;
    sim_ = nullptr;
  }

  // Returns null when the page cannot be opened, so callers ASSERT on it. The child widgets are
  // found by object name.
  CMacFilterPage* Open(WindowFixture& w) {
    w.Show();
    auto* page = w.Open<CMacFilterPage>(kMacFilterPageId);
    if (!page) return nullptr;
    aclMode = page->findChild<QComboBox*>("aclMode");
    mac = page->findChild<CMacEdit*>("aclMac");
    list = page->findChild<CGridListCtrl*>("aclList");
    clients = page->findChild<QTableWidget*>("clientList");
    return page;
  }
  QStringList ListedMacs() const {
    QStringList out;
    for (int r = 0; r < list->rowCount(); ++r) out << list->CellText(r, CMacFilterPage::kColMac);
    return out;
  }
  // Runs `act` and, when it starts a write, waits until the page has read
  // again and let the window go.
  static void Run(WindowFixture& w, const std::function<void()>& act) {
    act();
    ASSERT_TRUE(w.WaitIdle());
  }

  static QTemporaryDir* configHome_;
  static kav::host::testing::HostWithFtp* host_;
  static SimProcess* sim_;
  QComboBox* aclMode = nullptr;
  CMacEdit* mac = nullptr;
  CGridListCtrl* list = nullptr;
  QTableWidget* clients = nullptr;
};

QTemporaryDir* MacFilter::configHome_ = nullptr;
kav::host::testing::HostWithFtp* MacFilter::host_ = nullptr;
SimProcess* MacFilter::sim_ = nullptr;

TEST_F(MacFilter, ShowingFillsListsClientsAndPartition) {
  WindowFixture w(*sim_, kOffice);
  auto* page = Open(w);
  ASSERT_TRUE(page);
  // The read has finished by now: the frame is free and the wait dialog is closed.
  EXPECT_FALSE(w.frame()->IsHeld());
  EXPECT_FALSE(Waiting(page));
  EXPECT_EQ(aclMode->currentText(), "Accept");
  EXPECT_TRUE(mac->isEnabled());
  EXPECT_EQ(ListedMacs(), (QStringList{"00:11:22:33:44:55", "aa-bb-cc-dd-ee-01"}));  // as the device keeps them
  EXPECT_EQ(list->CellText(1, CMacFilterPage::kColId), "2");
  EXPECT_FALSE(page->findChild<QComboBox*>("aclBand")->isEnabled());
  // Clients come from the station monitor handle and may arrive after the filter read. Only band 1
  // is shown, so the dot11a station on band 2 is left out.
  ASSERT_TRUE(waitUntil([&] { return clients->rowCount() == 2; }));  // the 5 GHz station is not listed
  EXPECT_EQ(clients->item(0, 0)->text(), "00:11:22:33:44:66");
  // The device's "dot11n" is shown as its last letter, and the signal of 87 as "87%".
  EXPECT_EQ(clients->item(0, 2)->text(), "N");
  EXPECT_EQ(clients->item(0, 4)->text(), "87%");
  EXPECT_EQ(clients->item(1, 2)->text(), "G");
  // Partition: codes by row, the additional SSIDs editable while they are on.
  for (int r = 0; r < 3; ++r)
    EXPECT_TRUE(page->findChild<QRadioButton*>(QStringLiteral("partition%1_%2").arg(r).arg(r))->isChecked()) << r;
  // multi/state is 1 on this device, so additional SSID 1 in row 1 of the code list is editable.
  // Button names are partition<row>_<code>, and the codes 0,1,2 check buttons 0_0, 1_1 and 2_2.
  EXPECT_TRUE(page->findChild<QRadioButton*>("partition3_0")->isEnabled());
  // Only four SSID rows are shown, so row 4 exists but is hidden.
  EXPECT_TRUE(page->findChild<QRadioButton*>("partition4_0")->isHidden());
  EXPECT_TRUE(page->findChild<QCheckBox*>("ethToWlan")->isChecked());
  SaveShot(w.frame(), "frame_macfilter");
}

TEST_F(MacFilter, AddRefusesWhatTheChecksRefuseAndWritesTheRest) {
  WindowFixture w(*sim_, kOffice);
  auto* page = Open(w);
  ASSERT_TRUE(page);
  const auto before = AclOf(*sim_, kOffice);
  const struct {
    QString box;
    QString message;
    QString caption;
  } refused[] = {
      {"", "Invalid Mac Address!", "KAV-7420"},                   // the empty box is the zero address
      {"00:00:00:00:00:00", "Invalid Mac Address!", "KAV-7420"},
      {"01:11:22:33:44:55", "Invalid Mac Address!", "KAV-7420"},  // a group address
      {"00:11:22:33:44:55", "Reject: The MAC already exists ", "Warning"},
      // Listed by the device in lower case with other separators: still the same address.
      {"AA:BB:CC:DD:EE:01", "Reject: The MAC already exists ", "Warning"},
  };
  // Each refused address must show exactly one warning with its caption, move the focus back to
  // the address box, start no wait and leave the device's list unchanged.
  for (const auto& c : refused) {
    SCOPED_TRACE(c.box.toStdString());
    CShellUiRecorder ui;
    mac->SetMac(c.box);
    // The focus is first moved to Add, so the focus check proves that OnAdd moved it back to the
    // box.
    page->findChild<QPushButton*>("add")->setFocus();
    page->OnAdd();
    ASSERT_EQ(Messages(ui), QStringList{c.message});
    EXPECT_EQ(ui.Calls()[0].caption, c.caption);
    EXPECT_EQ(ui.Calls()[0].icon, QMessageBox::Warning);
    EXPECT_EQ(page->focusWidget(), mac) << "the address box takes the focus";
    EXPECT_FALSE(Waiting(page));
    EXPECT_EQ(AclOf(*sim_, kOffice), before);
  }
  CShellUiRecorder ui;
  mac->SetMac("00:11:22:33:44:AB");
  // Index 1 is "Reject"; Element then reads the mode as 2.
  aclMode->setCurrentIndex(1);  // "Reject", written with the address
  Run(w, [&] { page->OnAdd(); });
  EXPECT_TRUE(Messages(ui).isEmpty());
  // The new address is stored as 12 upper-case digits after the two entries, which keep the form
  // the device already had.
  EXPECT_EQ(AclOf(*sim_, kOffice), (std::vector<std::string>{"001122334455", "aa-bb-cc-dd-ee-01", "0011223344AB"}));
  EXPECT_EQ(Element(*sim_, kOffice, "acl", "mode"), "2");
  EXPECT_EQ(ListedMacs().last(), "00:11:22:33:44:AB");
  EXPECT_TRUE(mac->text().isEmpty());
  EXPECT_FALSE(w.frame()->IsHeld());

  // A click on a current client rejects it.
  ASSERT_TRUE(waitUntil([&] { return clients->rowCount() == 2; }));
  // Band 1 clients in scenario order are …66 and …88, so row 1 is the …88 station.
  Run(w, [&] { page->OnClientClicked(1); });
  EXPECT_EQ(AclOf(*sim_, kOffice).back(), "001122334488");
  EXPECT_EQ(aclMode->currentText(), "Reject");

  // Delete: asked first; Cancel keeps the address, OK removes it and the
  // rows below are numbered again.
  ui.QueueButton(QMessageBox::Cancel);
  page->OnListAction(list, CMacFilterPage::kColDelete, 1);
  EXPECT_EQ(Messages(ui).last(), "Do you want to delete this item ?");
  // Four entries: the two from the scenario, the added address and the rejected client.
  EXPECT_EQ(AclOf(*sim_, kOffice).size(), 4u);
  Run(w, [&] { page->OnListAction(list, CMacFilterPage::kColDelete, 1); });
  EXPECT_EQ(AclOf(*sim_, kOffice), (std::vector<std::string>{"001122334455", "0011223344AB", "001122334488"}));
  // The entry that moved up from id 3 is now numbered 2.
  EXPECT_EQ(list->CellText(1, CMacFilterPage::kColId), "2");
  EXPECT_EQ(ListedMacs()[1], "00:11:22:33:44:AB");
}

TEST_F(MacFilter, AListAtItsLimitTakesOneMoreOnlyAfterADelete) {
  WindowFixture w(*sim_, kFull);
  auto* page = Open(w);
  ASSERT_TRUE(page);
  ASSERT_EQ(list->rowCount(), 256);
  EXPECT_EQ(list->CellText(255, CMacFilterPage::kColId), "256");
  EXPECT_EQ(aclMode->currentText(), "Reject");
  // Of the 300 stations, the 150 with band 1 are listed.
  ASSERT_TRUE(waitUntil([&] { return clients->rowCount() == 150; }));  // of 300, those of band 1

  CShellUiRecorder ui;
  mac->SetMac("00:33:44:55:66:77");
  // A 257th address is refused before any write, so no Run and no wait.
  page->OnAdd();
  EXPECT_EQ(Messages(ui), QStringList{"Maximum number of Access Country List is 256!"});
  EXPECT_EQ(AclOf(*sim_, kFull).size(), 256u);

  // Deleting row 255, the last entry, frees exactly one place.
  Run(w, [&] { page->OnListAction(list, CMacFilterPage::kColDelete, 255); });
  EXPECT_EQ(AclOf(*sim_, kFull).size(), 255u);
  ASSERT_EQ(list->rowCount(), 255);
  mac->SetMac("00:33:44:55:66:77");
  Run(w, [&] { page->OnAdd(); });
  EXPECT_EQ(AclOf(*sim_, kFull).back(), "003344556677");
  EXPECT_EQ(list->rowCount(), 256);
}

TEST_F(MacFilter, SavesReadBackFromTheDevice) {
  WindowFixture w(*sim_, kEmpty);
  auto* page = Open(w);
  ASSERT_TRUE(page);
  EXPECT_EQ(list->rowCount(), 0);
  EXPECT_EQ(clients->rowCount(), 0);
  // This device has no scenario lines, so it shows the simulator's defaults: no ACL entries, no
  // clients, and the filter mode "Disable".
  EXPECT_EQ(aclMode->currentText(), "Disable");
  EXPECT_FALSE(mac->isEnabled());
  // The additional SSIDs are off: only the primary row is editable.
  EXPECT_TRUE(page->findChild<QRadioButton*>("partition0_1")->isEnabled());
  EXPECT_FALSE(page->findChild<QRadioButton*>("partition1_1")->isEnabled());

  aclMode->setCurrentIndex(0);
  // Called directly after the index change; with "Accept" chosen the address box becomes editable.
  page->OnAccessControlChanged();
  EXPECT_TRUE(mac->isEnabled());
  Run(w, [&] { page->OnSaveAcl(); });
  EXPECT_EQ(Element(*sim_, kEmpty, "acl", "mode"), "1");

  CShellUiRecorder ui;
  page->findChild<QCheckBox*>("linkIntegrity")->setChecked(true);
  // Unchecking shows the broadcast note at once, before anything is saved.
  page->findChild<QCheckBox*>("ethToWlan")->click();  // unchecks: told at once
  EXPECT_EQ(Messages(ui),
            QStringList{"AP will block all multicast/broadcast packets from Ethernet to Wireless,except DHCP's."});
  // Primary SSID row, code 2. The other rows keep 0, as the codes check below shows.
  page->findChild<QRadioButton*>("partition0_2")->setChecked(true);
  Run(w, [&] { page->OnSavePartition(); });
  EXPECT_EQ(Element(*sim_, kEmpty, "partition", "link_integrity"), "1");
  EXPECT_EQ(Element(*sim_, kEmpty, "partition", "eth_to_wlan"), "0");
  EXPECT_EQ(Element(*sim_, kEmpty, "partition", "codes"), "2,0,0,0,0,0,0,0");
  EXPECT_FALSE(page->findChild<QCheckBox*>("ethToWlan")->isChecked());
}

TEST_F(MacFilter, ClientModeKeepsTheFilterOff) {
  WindowFixture w(*sim_, kClient);
  auto* page = Open(w);
  ASSERT_TRUE(page);
  // ap_mode 3 shows the filter as "Disable" even though the scenario sets ACL mode 1, and leaves
  // the filter and partition controls disabled.
  EXPECT_EQ(aclMode->currentText(), "Disable");
  EXPECT_FALSE(aclMode->isEnabled());
  EXPECT_FALSE(mac->isEnabled());
  EXPECT_FALSE(page->findChild<QCheckBox*>("linkIntegrity")->isEnabled());
  EXPECT_FALSE(page->findChild<QRadioButton*>("partition0_0")->isEnabled());
}

// A write the device does not answer ends the wait all the same: the
// window is usable again and says why in its status line.
TEST_F(MacFilter, AFailedWriteLetsTheWindowGo) {
  WindowFixture w(*sim_, kLocked, 300);
  auto* page = Open(w);
  ASSERT_TRUE(page);
  mac->SetMac("00:11:22:33:44:99");
  aclMode->setCurrentIndex(0);
  page->OnAdd();
  // The wait dialog is up and the frame is held as soon as the write starts.
  ASSERT_TRUE(Waiting(page));
  EXPECT_TRUE(w.frame()->IsHeld());
  ASSERT_TRUE(w.WaitIdle());
  EXPECT_FALSE(Waiting(page));
  // The status line carries the library's timeout text, and the device keeps no entry.
  EXPECT_EQ(page->StatusText(), CDevicePage::LibraryText(AP_E_TIMEOUT));
  EXPECT_TRUE(AclOf(*sim_, kLocked).empty());
}

TEST_F(MacFilter, AclFileDownloadedFromOneDeviceAndUploadedToAnother) {
  QTemporaryDir files;
  // The page appends ".acl" to the chosen name, so the file is checked under chosen + ".acl".
  const QString chosen = files.filePath("office");  // ".acl" is added
  {
    WindowFixture w(*sim_, kFull);
    auto* page = Open(w);
    ASSERT_TRUE(page);
    CShellUiRecorder ui;
    ui.QueuePath(chosen);
    page->OnDownload();
    EXPECT_EQ(page->WaitDialog()->Text(), "Connect to Server, please wait...");
    // A transfer goes through the host's FTP server, so the closing message may take several
    // seconds.
    ASSERT_TRUE(waitUntil([&] { return !Messages(ui).isEmpty(); }, std::chrono::seconds(15)));
    EXPECT_EQ(Messages(ui), QStringList{"Saving ACL file Success."});
    EXPECT_EQ(ui.Calls().front().filter, "(*.ACL)|*.acl|(*.*)|*.*||");
    EXPECT_FALSE(w.frame()->IsHeld());
  }
  const QString file = chosen + ".acl";
  ASSERT_TRUE(QFile::exists(file));
  // Taken from the device whose list was downloaded, for comparing sizes after the upload.
  const auto listed = AclOf(*sim_, kFull);

  WindowFixture w(*sim_, kEmpty);
  auto* page = Open(w);
  ASSERT_TRUE(page);
  // Browse supplies the path, Upload starts the transfer. After the closing message, the frame
  // must be free and the path box empty.
  const auto uploadOf = [&](const QString& path, const QString& message) {
    SCOPED_TRACE(path.toStdString());
    CShellUiRecorder ui;
    ui.QueuePath(path);
    page->OnBrowse();
    page->OnUpload();
    ASSERT_TRUE(Waiting(page));
    EXPECT_EQ(page->WaitDialog()->Text(), "Acl File upgrade, please wait...");
    ASSERT_TRUE(waitUntil([&] { return Messages(ui).size() == 1; }, std::chrono::seconds(15)));
    EXPECT_EQ(Messages(ui).front(), message);
    EXPECT_EQ(ui.Calls().front().filter, "ACL File(*.acl)|*.acl|All Files(*.*)|*.*||");
    EXPECT_FALSE(w.frame()->IsHeld());
    EXPECT_TRUE(page->findChild<QLineEdit*>("uploadPath")->text().isEmpty());
  };
  uploadOf(file, "Upgrading ACL file Success,Please refersh this page.");
  ASSERT_EQ(AclOf(*sim_, kEmpty).size(), listed.size());
  // Entries arrive on the device in the form the file gives them, here with colon separators.
  EXPECT_EQ(AclOf(*sim_, kEmpty).front(), "02:AA:00:00:00:01");

  // A file of another format changes nothing on the device.
  {
    QFile other(files.filePath("other.acl"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("<acl><mac>00:11:22:33:44:55</mac></acl>\n");
  }
  const auto kept = AclOf(*sim_, kEmpty);
  uploadOf(files.filePath("other.acl"),
           "Upgrading ACL file fail,please try again.\n"
           "The device could not complete the file transfer. ACL file line 1: not a MAC address");
  // A nonzero status marks a failed transfer. The device's list must be unchanged afterwards.
  EXPECT_NE(page->LastTransferStatus(), 0);
  EXPECT_EQ(AclOf(*sim_, kEmpty), kept);
  // A name of another kind is refused before anything is sent.
  CShellUiRecorder ui;
  page->findChild<QLineEdit*>("uploadPath")->setText(files.filePath("list.txt"));
  page->OnUpload();
  EXPECT_EQ(Messages(ui), QStringList{"File format error! Please try again!"});
  EXPECT_FALSE(Waiting(page));
  // Kind 0 means no transfer started and no closing message is due.
  EXPECT_EQ(page->TransferKind(), 0);
}

}  // namespace
