#include "pages/network/lan_page.h"

#include <QComboBox>
#include <QPushButton>
#include <cstddef>
#include <cstring>
#include <memory>

#include "shell/page_widgets.h"
#include "shell/form_rows.h"
#include "shell/ip_address_ctrl.h"
#include "shell/validators.h"

namespace {

constexpr int kMsgInvalidIp = 61719;
constexpr int kMsgInvalidGateway = 61721;
constexpr int kMsgInvalidMask = 61722;

// The selector value that asks the library for the LAN layout.
constexpr int32_t kLanLayout = 2;

// A zeroed record with the LAN layout selected.
std::unique_ptr<AP_LAN_INFO> LanRecord() {
  auto record = std::make_unique<AP_LAN_INFO>();  // value-initialised: all zero
  record->selector = kLanLayout;
  return record;
}

}  // namespace

CLanPage::CLanPage(AP_HANDLE session, QWidget* parent)
    : CDevicePage(kLanPageId, parent),
      getIpFrom_(Named<QComboBox>(this, "getIpFrom")),
      ipAddress_(Named<CIpAddressCtrl>(this, "ipAddress")),
      subnetMask_(Named<CIpAddressCtrl>(this, "subnetMask")),
      gateway_(Named<CIpAddressCtrl>(this, "gateway")),
      save_(Named<QPushButton>(this, "save")),
      binder_(this),
      read_(LanRecord()) {
  getIpFrom_->addItems({QStringLiteral("Static IP( Manual)"), QStringLiteral("Dynamic IP( DHCP)")});
  save_->setText(QStringLiteral("Save"));

  CFormGrid rows(PageColumn(this, ScrollManager()));
  rows.Row(QStringLiteral("Get IP From"), getIpFrom_);
  rows.Row(QStringLiteral("IP Address"), ipAddress_);
  rows.Row(QStringLiteral("Subnet Mask "), subnetMask_);
  rows.Row(QStringLiteral("Default Gateway"), gateway_);
  rows.Skip(12);
  rows.Field(save_);

  // The addresses are the user's only for "Static IP( Manual)"; disabled
  // boxes keep their values and are not checked.  A blank gateway means none.
  auto manual = [this] { return Manual(); };
  binder_.ComboIndex("getIpFrom", &AP_LAN_INFO::addressMode);
  binder_.Text("ipAddress", &AP_LAN_INFO::ipAddress)
      .EnabledWhen(manual)
      .CheckWhen(manual)
      .Check(ValidateIp, kMsgInvalidIp);
  binder_.Text("subnetMask", &AP_LAN_INFO::subnetMask)
      .EnabledWhen(manual)
      .CheckWhen(manual)
      .Check(ValidateMask, kMsgInvalidMask);
  binder_.Text("gateway", &AP_LAN_INFO::gateway)
      .Shown([](const QString& text) { return text == QLatin1String("N/A") ? QString() : text; })
      .EnabledWhen(manual)
      .CheckWhen([this] { return Manual() && !gateway_->IsBlank(); })
      .Check(ValidateGateway, kMsgInvalidGateway);

  connect(save_, &QPushButton::clicked, this, &CLanPage::OnSave);

  SetHandle(apSysDeviceInforOpen(session, 0));
}

bool CLanPage::Manual() const { return getIpFrom_->currentIndex() == 0; }

bool CLanPage::ReadOnShow() {
  if (Handle()) CheckResult(apStyleModify(Handle(), kLanGroup, 0));
  return true;
}

void CLanPage::OnGetDone() {
  // The library writes nothing past the LAN fields for this layout.
  std::memset(read_.get(), 0, offsetof(AP_LAN_INFO, reserved2));
  read_->selector = kLanLayout;
  if (!CheckResult(apSysDeviceGetInfor(Handle(), read_.get()))) return;
  Fill(*read_);
}

void CLanPage::Fill(const AP_LAN_INFO& record) { binder_.Load(record); }

void CLanPage::OnSave() {
  auto record = LanRecord();
  if (!binder_.Save(*record)) return;
  if (!CheckIpMaskGateway(FieldText(record->ipAddress), FieldText(record->subnetMask), FieldText(record->gateway),
                          this))
    return;
  if (!CheckResult(apSysDeviceSetInfor(Handle(), record.get()))) return;
  MarkChanged(kLanGroup);
  WriteToDevice(true);
}
