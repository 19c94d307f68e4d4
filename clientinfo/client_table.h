// The wireless-client table of a device, read for the host: ask the
// device to refresh its table, walk it row by row, collect the rows per
// device address and hand the finished list to the host's callback.
//
// One instance serves the process (the library's exports use it); its
// completions find it through Instance().  Everything runs on the thread
// of the Qt event loop.
#pragma once

#include <cstdint>
#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "clientinfo/include/kav7420_clientinfo.h"
#include "clientinfo/qx_snmp_session.h"

namespace kav::clientinfo {

class CClientTable {
 public:
  static constexpr const char* kModelName = "KAV-7420";
  // The longest time-out taken from the host, in milliseconds.
  static constexpr int32_t kMaxTimeoutMs = 600000;
  // Steps of one walk before it counts as broken (a device has a few
  // hundred clients at most), and the longest SSID index text kept.
  static constexpr uint32_t kMaxWalkSteps = 4096;
  static constexpr size_t kMaxTextLength = 255;

  // Needs the framework initialised.
  CClientTable();
  ~CClientTable();
  CClientTable(const CClientTable&) = delete;
  CClientTable& operator=(const CClientTable&) = delete;
  static CClientTable* Instance();
  // Answers taken from devices so far (refreshes and walk steps, failed
  // ones too): it moves while a walk makes progress.
  static uint32_t AnswersTaken();

  // address in network byte order; time-out in milliseconds.
  void SetSnmpParameter(uint32_t address, const char* readCommunity, const char* writeCommunity, int32_t port,
                        int32_t timeout);
  // Tries after the first of every request (1 until set, at most 10).
  void SetRetries(int32_t retries);
  // Answers once through callback, later: status 0 with the whole table, or
  // status 1 when any request of it failed or was answered with something
  // that is no client table (a table cut short is not a smaller one).  The
  // callback slot is shared, so a second request before the first answered
  // gets both answers.
  void GetClientInfo(const char* address, KAV7420ClientInfoCallback callback, void* context);

  // The six column texts of one walk step, in the table's order.
  using RowTexts = std::array<std::string, 6>;
  // What one step's texts are: a client, no client (an empty or all-zero
  // MAC, or the end of the table), or a broken answer (a MAC address that
  // is not six bytes).  A client's SSID index text is cut to its width.
  enum class StepRow { Client, None, Broken };
  static StepRow ReadStep(RowTexts& texts);
  // The host's row of a client (heap copies; FreeRow frees it).
  static ClientRow* MakeRow(const std::string& band, const RowTexts& texts);
  static void FreeRow(ClientRow* row);

  // For tests: the stored parameters, the shared session and the rows a
  // device has gathered in a walk that has not been delivered.
  const std::string& StoredAddress() const { return m_address; }
  CQxSnmpSession& Session() { return m_session; }
  size_t PendingRows(const std::string& address) const;

 private:
  struct Pending {
    std::string address;
    std::vector<ClientRow*> rows;
    std::unordered_set<std::string> keys;  // SSID index, band and MAC of every row
  };


  static void OnRefresh(const QxSnmpResult& result, const std::shared_ptr<CQxVarList>& list, void* context);
  static void OnRow(const QxSnmpResult& result, const std::shared_ptr<CQxVarList>& list, void* context);

  void Aim(CQxSnmpSession& session, const std::string& address) const;
  void StartWalk(const QxSnmpResult& refresh, void* context);
  void Continue(const QxSnmpResult& result, const std::shared_ptr<CQxVarList>& list, void* context);
  std::string ReadBand(const std::string& address);
  void AddRow(const std::string& address, const std::string& band, const RowTexts& texts);
  void Deliver(const QxSnmpResult& result, void* context);
  void EndWalk(const std::string& address);
  void Fail(const std::string& address, const std::string& message, void* context) const;

  std::string m_address = "0.0.0.0";
  std::string m_readCommunity;
  std::string m_writeCommunity;
  uint16_t m_port = 0;
  int32_t m_timeout = 0;
  int32_t m_retries = 1;
  KAV7420ClientInfoCallback m_callback = nullptr;
  CQxSnmpSession m_session;
  CQxSnmpSession m_bandSession;
  std::vector<std::unique_ptr<Pending>> m_pending;
  std::unordered_map<std::string, uint32_t> m_walkSteps;  // steps of the walk under way, by address
};

}  // namespace kav::clientinfo
