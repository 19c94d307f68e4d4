/*
 * One asynchronous SNMP request in flight: it keeps the variable list, the request shape, the
 * completion and its context, and net-snmp hands it back as the magic pointer of each event.
 * OnEvent ignores resends and connects; on the final event it untracks the request, tells its
 * channel, builds the result through Complete and deletes itself. Complete takes the status from
 * ApplyAnswer for a received answer, or from the callback operation otherwise, then adds the
 * catalogue text and the report before calling the completion.
 */
#include "clientinfo/qx_pending_request.h"

#include "clientinfo/qx_exception.h"
#include "clientinfo/qx_report.h"
#include "clientinfo/qx_snmp_framework.h"
#include "clientinfo/snmp_channel.h"
#include "clientinfo/snmp_result_map.h"

namespace kav::clientinfo {

CQxPendingRequest::CQxPendingRequest(std::shared_ptr<CQxVarList> list, QxRequestShape shape, QxCompletion completion,
                                     void* context, std::string address, std::string kind)
    : m_list(std::move(list)),
      m_shape(std::move(shape)),
      m_completion(completion),
      m_context(context),
      m_address(std::move(address)),
      m_kind(std::move(kind)) {}

int CQxPendingRequest::OnEvent(int operation, netsnmp_session*, int, netsnmp_pdu* pdu, void* magic) {
  auto* request = static_cast<CQxPendingRequest*>(magic);
  // A resend (retry) or a connect is news, not the end of the request.
  if (operation == NETSNMP_CALLBACK_OP_RESEND || operation == NETSNMP_CALLBACK_OP_CONNECT) return 1;
  // While the framework is released it drops the requests itself.
  if (CQxSnmpFramework::Releasing()) return 1;
  // Untracked before the delete, so that a later Release does not delete this request a second
  // time.
  CQxSnmpFramework::Untrack(request);
  if (request->m_channel) request->m_channel->RequestDone();
  request->Complete(operation, pdu);
  delete request;
  return 1;
}

void CQxPendingRequest::Complete(int operation, netsnmp_pdu* pdu) {
  QxSnmpResult result;
  result.address = m_address;
  if (operation == NETSNMP_CALLBACK_OP_RECEIVED_MESSAGE && pdu) {
    result.status = ApplyAnswer(*m_list, m_shape, *pdu, result.endOfWalk);
  } else {
    result.status = MapSnmpResult(SnmpOutcome::CallbackOp, operation);
  }
  result.message = CQXException::Text(result.status);
  result.extra = QxReport(m_kind == "Set", result.message, *m_list, m_shape.sent, std::time(nullptr));
  if (m_completion) m_completion(result, m_list, m_context);
}

}  // namespace kav::clientinfo
