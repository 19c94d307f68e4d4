/*
 * Turns a session's variable list into net-snmp request PDUs and sends them, either synchronously
 * or asynchronously. Prepare checks the list and picks the PDU command from the request kind and
 * the list's item type. It also records in a QxRequestShape which list positions and identifiers
 * went out. GetNow hands that shape to ApplyAnswer and the report, while SendAsync hands it to a
 * tracked CQxPendingRequest whose OnEvent handles the answer. A session that is not ready returns
 * from either sender before anything is built.
 */
#include "clientinfo/qx_snmp_session.h"

#include "clientinfo/qx_exception.h"
#include "clientinfo/qx_report.h"
#include "clientinfo/qx_snmp_framework.h"
#include "clientinfo/snmp_channel.h"
#include "clientinfo/snmp_result_map.h"
#include "clientinfo/value_text.h"

namespace kav::clientinfo {
namespace {

// Lets PduPtr free PDUs with the library's own function, so every path that throws before a send
// still frees the PDU.
struct PduDeleter {
  void operator()(netsnmp_pdu* pdu) const { snmp_free_pdu(pdu); }
};
using PduPtr = std::unique_ptr<netsnmp_pdu, PduDeleter>;

// Appends one binding named by name: a null value when setFrom is null (get and walk requests), or
// for sets setFrom's value encoded by its description.
void AddVariable(netsnmp_pdu* pdu, const QxOid& name, const QxVariable* setFrom) {
  oid buffer[MAX_OID_LEN];
  // Checked before the copy so a name longer than the fixed buffer raises instead of being written
  // past its end.
  if (name.size() > MAX_OID_LEN) throw CQXException(-417);
  for (size_t i = 0; i < name.size(); ++i) buffer[i] = name[i];
  if (!setFrom) {
    snmp_add_null_var(pdu, buffer, name.size());
    return;
  }
  QxEncodedValue value = EncodeValue(*setFrom->desc, setFrom->value);
  if (!snmp_pdu_add_variable(pdu, buffer, name.size(), value.type, value.bytes.data(), value.bytes.size()))
    throw CQXException(-411);
}

}  // namespace

CQxSnmpSession::CQxSnmpSession()
    : m_settings(CQxSnmpFramework::Defaults()), m_ready(CQxSnmpFramework::Initialised()) {}

// Returns an owned PDU that the caller must free or pass on. Raises before creating anything when
// the list is absent or empty, or its item type lies outside SVT_SV..MVT_UMV.
netsnmp_pdu* CQxSnmpSession::Prepare(Kind kind, bool firstStep, QxRequestShape& shape) {
  if (!m_list || m_list->Count() == 0) throw CQXException(qx::kBadKeyCount);
  const int32_t type = m_list->ItemType();
  if (type < SVT_SV || type > MVT_UMV) throw CQXException(qx::kBadItemType);

  switch (kind) {
    case Kind::Set:
      shape.command = SNMP_MSG_SET;
      break;
    case Kind::Get:
      // An SVT_SV list, or an MVT_SV list whose NextInstance() is false, sends a plain get; every
      // other item type sends get-next.
      shape.command = type == SVT_SV || (type == MVT_SV && !m_list->NextInstance()) ? SNMP_MSG_GET : SNMP_MSG_GETNEXT;
      break;
    case Kind::Walk:
      if (type == SVT_SV) throw CQXException(qx::kNextOnSingle);
      shape.command = SNMP_MSG_GETNEXT;
      // Only MVT_FMV and MVT_UMV mark the shape as a walk, which makes the loop below leave out
      // variables already done.
      shape.walk = type == MVT_FMV || type == MVT_UMV;
      // A first walk step rewinds the list before any identifier is read from it.
      if (firstStep) m_list->Rewind();
      break;
  }

  PduPtr pdu(snmp_pdu_create(shape.command));
  for (size_t i = 0; i < m_list->Count(); ++i) {
    const QxVariable& var = (*m_list)[i];
    // With two variables and one done, the walk PDU carries one binding and sent holds only the
    // other's index.
    if (shape.walk && var.done) continue;
    AddVariable(pdu.get(), var.current, kind == Kind::Set ? &var : nullptr);
    // sent and asked stay parallel: entry k is the list index and the identifier of the PDU's k-th
    // binding, which the answer is matched against.
    shape.sent.push_back(i);
    shape.asked.push_back(var.current);
  }
  // Reached when every variable of a walk is done, so no empty PDU goes out.
  if (shape.sent.empty()) throw CQXException(qx::kBadKeyCount);
  return pdu.release();
}

void CQxSnmpSession::GetNow() {
  if (!m_ready) return;
  QxRequestShape shape;
  PduPtr pdu(Prepare(Kind::Get, false, shape));
  CSnmpChannel& channel = CQxSnmpFramework::SyncChannel(m_settings);
  netsnmp_pdu* raw = nullptr;
  int libError = 0;
  // SendSync takes the PDU, hence the release; a response comes back in raw and is owned by
  // response below.
  int status = channel.SendSync(pdu.release(), m_settings, false, &raw, &libError);
  int code = qx::kOk;
  if (status == STAT_TIMEOUT) {
    code = qx::kTimeout;
  } else if (status != STAT_SUCCESS) {
    // A library failure other than a timeout is mapped to a framework code from the library's
    // error number.
    code = MapSnmpResult(SnmpOutcome::LibraryError, libError);
  } else {
    PduPtr response(raw);
    bool endOfWalk = false;
    code = ApplyAnswer(*m_list, shape, *response, endOfWalk);
  }
  // Written for every outcome, timeouts and errors included, before the error is raised, so
  // Report() also describes a failed request.
  m_report = QxReport(false, CQXException::Text(code), *m_list, shape.sent, std::time(nullptr));
  if (code != qx::kOk) throw CQXException(code);
}

void CQxSnmpSession::SetAsync(QxCompletion completion, void* context) {
  SendAsync(Kind::Set, false, completion, context);
}

void CQxSnmpSession::WalkAsync(QxCompletion completion, bool firstStep, void* context) {
  SendAsync(Kind::Walk, firstStep, completion, context);
}

// Shared by SetAsync and WalkAsync; the event processor is started before the send so the answer
// has something to handle it.
void CQxSnmpSession::SendAsync(Kind kind, bool firstStep, QxCompletion completion, void* context) {
  if (!m_ready) return;
  QxRequestShape shape;
  PduPtr pdu(Prepare(kind, firstStep, shape));
  CSnmpChannel& channel = CQxSnmpFramework::AsyncChannel(m_settings);
  CQxSnmpFramework::EnsureEventProcessor();
  auto* request = new CQxPendingRequest(m_list, std::move(shape), completion, context, m_settings.address,
                                        kind == Kind::Set ? "Set" : "Walk");
  // Tracked before the send; if the send fails it is untracked and deleted here before the error
  // is raised.
  CQxSnmpFramework::Track(request);
  request->SetChannel(&channel);
  int libError = 0;
  if (!channel.SendAsync(pdu.get(), m_settings, kind == Kind::Set, &CQxPendingRequest::OnEvent, request, &libError)) {
    CQxSnmpFramework::Untrack(request);
    delete request;
    throw CQXException(MapSnmpResult(SnmpOutcome::LibraryError, libError));
  }
  // Released only after a successful send; on failure pdu still owns the PDU and frees it while
  // the exception unwinds.
  pdu.release();
  // Counts only requests that went out, so a session that is not ready or a request that fails to
  // build leaves it unchanged.
  ++m_requestsSent;
}

}  // namespace kav::clientinfo
