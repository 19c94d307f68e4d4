// The admin page ("Maintenance \Admin"): administrator access limits,
// system name, login, console and SNMP trap settings in collapsible panels.
//
//   - Opens an administration handle on the window session; every showing
//     collapses the panels and reads the device.
//   - Six panels; the sixth (ping control) is never shown but is read and
//     written, so the device's ping setting goes back unchanged.  Checking a
//     panel's title expands it and collapses the others.
//   - Panel 1 keeps up to four address ranges, added with "Add" and removed
//     with the Delete icon of their row; each of those is written at once.
//   - Save checks panel by panel (the first failure shows its message and
//     nothing is written), then writes all settings in one request.
#pragma once

#include <QCheckBox>
#include <QFrame>
#include <QString>
#include <vector>

#include "shell/binder.h"
#include "shell/device_page.h"

class CGridListCtrl;
class CIpAddressCtrl;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// One collapsible panel: a title check box on a grey band and, below it,
// its controls; collapsed it shows only the band.  Expanded it is its given
// height, or taller when its controls need more.
class CAdminPanel : public QFrame {
  Q_OBJECT
 public:
  static constexpr int kCollapsed = 40;
  CAdminPanel(const QString& title, int expandedHeight, QWidget* parent);
  QCheckBox* TitleBox() const { return title_; }
  // Where the panel's controls go.
  QWidget* Body() const { return body_; }
  void Collapse() { title_->setChecked(false); }
  // Shows the controls below the title only while the panel is expanded,
  // and takes the height that goes with it.
  void ShowBody();

 private:
  QCheckBox* title_;
  QWidget* body_;
  int expanded_;
};

class CAdminPage : public CDevicePage {
  Q_OBJECT
 public:
  static constexpr int kMaxRanges = 4;

  CAdminPage(AP_HANDLE session, QWidget* parent);

  void OnGetDone() override;
  void OnSetDone(intptr_t lParam) override;
  void OnListAction(CGridListCtrl* list, int column, int row) override;
  void OnSave();
  void OnAddRange();
  void OnLimitVlanClicked();

  std::vector<CAdminPanel*> Panels() const { return panels_; }
  // Names of bound controls the page lacks (empty unless misspelt).
  QStringList UnboundNames() const;

  // What the binders exchange with each panel's controls: the values of one
  // library call each (panels 4 and 6 share theirs).
  struct CLimitForm {
    int32_t vlanLimit;
    int32_t vlanId;
    int32_t ipLimit;
  };
  struct CNameForm {
    char name[256];
    char location[256];
  };
  struct CLoginForm {
    char login[256];
    char password[256];
  };
  struct CTrapForm {
    int32_t trap;
    char server[30];
  };
  struct CConsoleForm {
    int32_t console;
    int32_t protocol;  // 0 Telnet, 1 SSH
    int32_t timeout;
    int32_t ping;
  };

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Restack();
  void BindRows();
  void FillRanges(const QString& text);
  // The VLAN identifier that range Add and Delete send along: the VID
  // box's number when it is one (1 to 4094), else the one last read from
  // the device, never a made-up value.
  int VlanId() const;

  std::vector<CAdminPanel*> panels_;
  QWidget* body_;
  // Panel 1.
  QCheckBox* limitVlan_;
  QLineEdit* vid_;
  QCheckBox* limitIp_;
  CIpAddressCtrl* from_;
  CIpAddressCtrl* to_;
  QPushButton* add_;
  CGridListCtrl* ranges_;
  // Panel 2.
  QLineEdit* systemName_;
  QLineEdit* location_;
  // Panel 3.
  QLineEdit* loginName_;
  QLineEdit* oldPassword_;
  QLineEdit* newPassword_;
  QLineEdit* confirmPassword_;
  // Panel 4.
  QCheckBox* console_;
  QRadioButton* telnet_;
  QRadioButton* ssh_;
  QComboBox* timeout_;
  // Panel 5.
  QCheckBox* trap_;
  CIpAddressCtrl* trapServer_;
  // Panel 6 (never shown).
  QCheckBox* ping_;
  QPushButton* save_;

  CRecordBinder<CLimitForm> limit_;
  CRecordBinder<CNameForm> name_;
  CRecordBinder<CLoginForm> login_;
  CRecordBinder<CTrapForm> trapForm_;
  CRecordBinder<CConsoleForm> consoleForm_;

  int32_t functionState_[4] = {};
  QString password_;  // the device's password of the last read
  int readVlanId_ = 1;  // the device's VLAN identifier of the last read
};
