/*
 * Answers SNMPv1 and SNMPv2c requests from a Device. answerRequest checks the version and the
 * community, then hands GET, GETNEXT, GETBULK and SET to helpers. Each helper clones the request
 * into a response, fills or replaces its bindings, and measures the encoded size against the
 * device's maxMessageSize, falling back to a tooBig answer. Lookups try the system group before
 * the device's own instances, so both form one tree. Answered requests are logged in device.stats.
 * transferEndedNotice builds a trap from the same lookups.
 */
#include "sim/agent.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

#include "sim/system_group.h"

namespace kav::sim {
namespace {

// The deleter lets every early return free a half-built response.
struct PduFree {
  void operator()(netsnmp_pdu* p) const { snmp_free_pdu(p); }
};
using PduPtr = std::unique_ptr<netsnmp_pdu, PduFree>;

// Integers go in as long. Any other non-byte type, such as counters, is cut to 32 bits, so -1 as a
// Counter32 becomes 0xFFFFFFFF.
void setValue(netsnmp_variable_list* vb, const Value& v) {
  switch (v.type) {
    case ASN_OCTET_STR:
    case ASN_IPADDRESS:
      snmp_set_var_typed_value(vb, v.type, v.bytes.data(), v.bytes.size());
      break;
    // The byte length is the oid count times sizeof(oid), not the number of arcs.
    case ASN_OBJECT_ID:  // bytes hold the oid array
      snmp_set_var_typed_value(vb, v.type, v.bytes.data(), v.bytes.size());
      break;
    case ASN_INTEGER: {
      long n = v.integer;
      snmp_set_var_typed_value(vb, v.type, &n, sizeof n);
      break;
    }
    default: {
      u_long n = static_cast<u_long>(v.integer) & 0xFFFFFFFFul;
      snmp_set_var_typed_value(vb, v.type, &n, sizeof n);
      break;
    }
  }
}

// A response that repeats the request's variable bindings.
PduPtr echo(netsnmp_pdu* request) {
  PduPtr r(snmp_clone_pdu(request));
  if (!r) return r;
  r->command = SNMP_MSG_RESPONSE;
  r->errstat = SNMP_ERR_NOERROR;
  r->errindex = 0;
  return r;
}

PduPtr errorResponse(netsnmp_pdu* request, long v2Error, long index) {
  PduPtr r = echo(request);
  if (!r) return r;
  // index counts bindings from 1. A version 1 request gets the status mapped by v1ErrorStatus.
  r->errstat = request->version == SNMP_VERSION_1 ? v1ErrorStatus(v2Error) : v2Error;
  r->errindex = index;
  return r;
}

// tooBig: SNMPv2c sends no variable bindings; SNMPv1 repeats the request's,
// as RFC 1157 asks ("of identical form"), or none if even that is too large.
PduPtr tooBig(Device& device, netsnmp_session* session, netsnmp_pdu* request) {
  PduPtr r = echo(request);
  if (!r) return r;
  r->errstat = SNMP_ERR_TOOBIG;
  r->errindex = 0;
  if (request->version != SNMP_VERSION_1 ||
      encodedSize(session, r.get()) > device.settings().maxMessageSize) {
    snmp_free_varbind(r->variables);
    r->variables = nullptr;
  }
  return r;
}

bool fits(Device& device, netsnmp_session* session, netsnmp_pdu* pdu) {
  return encodedSize(session, pdu) <= device.settings().maxMessageSize;
}

PduPtr finish(Device& device, netsnmp_session* session, netsnmp_pdu* request, PduPtr response) {
  if (!response) return response;
  if (!fits(device, session, response.get())) return tooBig(device, session, request);
  return response;
}

// An instance with its value: what GET and GETNEXT put into a binding.
struct Found {
  std::vector<oid> name;
  Value value;
};

// The instance a GET names: the system group's or the device's own.
std::optional<Value> lookup(Device& device, const oid* name, size_t len) {
  if (std::optional<Value> v = systemGet(device, name, len)) return v;
  if (const Device::Instance* in = device.find(name, len)) return device.read(*in);
  return std::nullopt;
}

// The first instance after name, of the system group or of the device's
// own objects, whichever comes first, so a walk goes from one into the other.
std::optional<Found> nextAfter(Device& device, const oid* name, size_t len) {
  std::optional<SystemValue> sys = systemNext(device, name, len);
  const Device::Instance* in = device.next(name, len);
  // Whichever name is smaller wins, so a walk crosses from one set of objects into the other in
  // order.
  if (sys && (!in || sys->name < in->name)) return Found{std::move(sys->name), std::move(sys->value)};
  if (in) return Found{in->name, device.read(*in)};
  return std::nullopt;
}

PduPtr get(Device& device, netsnmp_session* session, netsnmp_pdu* request) {
  PduPtr r = echo(request);
  if (!r) return r;
  long index = 1;
  for (netsnmp_variable_list* vb = r->variables; vb; vb = vb->next_variable, ++index) {
    if (std::optional<Value> v = lookup(device, vb->name, vb->name_length)) {
      setValue(vb, *v);
      continue;
    }
    // Version 1 stops at the first missing name and reports its position.
    if (request->version == SNMP_VERSION_1) return errorResponse(request, SNMP_ERR_NOSUCHNAME, index);
    const bool object = device.objectOf(vb->name, vb->name_length) || systemObjectOf(vb->name, vb->name_length);
    // Version 2c marks each missing binding in place: noSuchInstance when the object itself is
    // known, noSuchObject when it is not.
    u_char exception = object ? SNMP_NOSUCHINSTANCE : SNMP_NOSUCHOBJECT;
    snmp_set_var_typed_value(vb, exception, nullptr, 0);
  }
  return finish(device, session, request, std::move(r));
}

PduPtr getNext(Device& device, netsnmp_session* session, netsnmp_pdu* request) {
  PduPtr r = echo(request);
  if (!r) return r;
  long index = 1;
  for (netsnmp_variable_list* vb = r->variables; vb; vb = vb->next_variable, ++index) {
    if (std::optional<Found> f = nextAfter(device, vb->name, vb->name_length)) {
      // The binding takes the name found, so the next GETNEXT continues from there.
      snmp_set_var_objid(vb, f->name.data(), f->name.size());
      setValue(vb, f->value);
      continue;
    }
    if (request->version == SNMP_VERSION_1) return errorResponse(request, SNMP_ERR_NOSUCHNAME, index);
    // Version 2c leaves the name as it was and marks the end of the tree.
    snmp_set_var_typed_value(vb, SNMP_ENDOFMIBVIEW, nullptr, 0);
  }
  return finish(device, session, request, std::move(r));
}

// One variable binding of a GETBULK answer before it is encoded.
struct BulkItem {
  std::vector<oid> name;
  std::optional<Value> value;  // none: endOfMibView
};

PduPtr bulkResponse(netsnmp_pdu* request, const std::vector<BulkItem>& items, size_t count) {
  PduPtr r = echo(request);
  if (!r) return r;
  snmp_free_varbind(r->variables);
  r->variables = nullptr;
  for (size_t i = 0; i < count; ++i) {
    const BulkItem& it = items[i];
    netsnmp_variable_list* vb = snmp_add_null_var(r.get(), it.name.data(), it.name.size());
    // A binding that cannot be added frees the whole response, and callers take the null result as
    // not fitting.
    if (!vb) return nullptr;
    if (it.value)
      setValue(vb, *it.value);
    else
      snmp_set_var_typed_value(vb, SNMP_ENDOFMIBVIEW, nullptr, 0);
  }
  return r;
}

PduPtr getBulk(Device& device, netsnmp_session* session, netsnmp_pdu* request) {
  std::vector<std::vector<oid>> names;
  for (netsnmp_variable_list* vb = request->variables; vb; vb = vb->next_variable)
    names.emplace_back(vb->name, vb->name + vb->name_length);
  const size_t total = names.size();
  // For example, 3 bindings with non_repeaters 5 give n = 3 and no repeaters; a negative value
  // gives 0.
  const size_t n = static_cast<size_t>(std::clamp<long>(request->non_repeaters, 0, static_cast<long>(total)));
  const size_t repeaters = total - n;
  const long maxReps = std::max<long>(request->max_repetitions, 0);

  std::vector<BulkItem> items;
  auto step = [&](const std::vector<oid>& from) -> BulkItem {
    std::optional<Found> f = nextAfter(device, from.data(), from.size());
    // At the end of the tree the item keeps its old name with no value, so its cursor stays put
    // and answers endOfMibView again.
    return f ? BulkItem{std::move(f->name), std::move(f->value)} : BulkItem{from, std::nullopt};
  };
  for (size_t i = 0; i < n; ++i) items.push_back(step(names[i]));
  // Repetitions end early once every repeater has left the tree.
  std::vector<std::vector<oid>> cursor(names.begin() + static_cast<long>(n), names.end());
  long reps = 0;
  for (; repeaters > 0 && reps < maxReps; ++reps) {
    bool anyLeft = false;
    for (auto& c : cursor) {
      BulkItem it = step(c);
      anyLeft = anyLeft || it.value.has_value();
      c = it.name;
      items.push_back(std::move(it));
    }
    // The pass that breaks out has already added its items, so reps is raised here to match the
    // loop's own increment; items then always holds n + reps * repeaters.
    if (!anyLeft) {
      ++reps;
      break;
    }
    // Every binding takes at least six bytes: more than that many could
    // never fit, so there is no point in collecting them.
    if ((items.size() + repeaters) * 6 > device.settings().maxMessageSize) {
      ++reps;
      break;
    }
  }
  // As many whole repetitions as fit; at least the non-repeaters and one.
  PduPtr r = bulkResponse(request, items, items.size());
  if (r && fits(device, session, r.get())) return r;
  // Binary search over whole repetitions. For example, with reps 10 and the full answer too big,
  // lo starts at 1, mid 5 fits, mid 7 does not, mid 6 decides, and best keeps the largest count
  // that fitted.
  long lo = 0, hi = reps;  // lo fits (or is the minimum), hi does not
  const long minimum = repeaters > 0 && reps > 0 ? 1 : 0;
  PduPtr best = bulkResponse(request, items, n + static_cast<size_t>(minimum) * repeaters);
  // If not even the non-repeaters plus one repetition fit, the answer is tooBig. With no repeaters
  // this is also the case whenever the full answer failed.
  if (!best || !fits(device, session, best.get())) return tooBig(device, session, request);
  lo = minimum;
  while (hi - lo > 1) {
    long mid = lo + (hi - lo) / 2;
    PduPtr candidate = bulkResponse(request, items, n + static_cast<size_t>(mid) * repeaters);
    if (candidate && fits(device, session, candidate.get())) {
      lo = mid;
      best = std::move(candidate);
    } else {
      hi = mid;
    }
  }
  return best;
}

PduPtr set(Device& device, netsnmp_session* session, netsnmp_pdu* request, bool writeAccess) {
  long index = 1;
  // Without write access the first binding is blamed, or none when there are none.
  if (!writeAccess) return errorResponse(request, SNMP_ERR_NOACCESS, request->variables ? 1 : 0);
  // The answer repeats the request; if that cannot be sent nothing is done.
  PduPtr r = echo(request);
  if (!r) return r;
  // The echo is checked before anything changes, so a request whose answer would be too big
  // changes nothing.
  if (!fits(device, session, r.get())) return tooBig(device, session, request);
  // All or nothing: every binding is checked before any is applied.
  std::vector<Device::Assignment> assignments;
  for (netsnmp_variable_list* vb = request->variables; vb; vb = vb->next_variable, ++index) {
    const Device::Instance* in = device.find(vb->name, vb->name_length);
    // sysName and sysLocation are the configuration's name and location.
    if (const device::ObjectDef* target = systemWriteTarget(vb->name, vb->name_length)) {
      // The system object is swapped for the device instance it stands for, and the checks below
      // then treat it like any other.
      auto id = device::instanceOid(*target);
      std::vector<oid> name(id.begin(), id.end());
      in = device.find(name.data(), name.size());
    } else if (systemObjectOf(vb->name, vb->name_length)) {
      return errorResponse(request, SNMP_ERR_NOTWRITABLE, index);
    }
    if (!in) {
      const device::ObjectDef* def = device.objectOf(vb->name, vb->name_length);
      // A writable object without this instance could never have it: no
      // creation; anything else is not writable at all.
      long err = def && def->access == device::Access::ReadWrite ? SNMP_ERR_NOCREATION : SNMP_ERR_NOTWRITABLE;
      return errorResponse(request, err, index);
    }
    Value value;
    // check turns the binding into a Value; nothing is applied until every binding has passed.
    if (int err = device.check(*in, *vb, &value); err != SNMP_ERR_NOERROR)
      return errorResponse(request, err, index);
    assignments.push_back({in, std::move(value)});
  }
  // A failure in apply blames no single binding, so the index is 0.
  if (int err = device.apply(assignments); err != SNMP_ERR_NOERROR) return errorResponse(request, err, 0);
  // The success answer repeats the request's values as sent.
  return r;
}

}  // namespace

long v1ErrorStatus(long e) {
  switch (e) {
    case SNMP_ERR_NOERROR:
    case SNMP_ERR_TOOBIG:
    case SNMP_ERR_NOSUCHNAME:
    case SNMP_ERR_BADVALUE:
    case SNMP_ERR_READONLY:
    case SNMP_ERR_GENERR:
      return e;
    // Value errors of version 2 become badValue, and naming or access errors become noSuchName.
    case SNMP_ERR_WRONGVALUE:
    case SNMP_ERR_WRONGENCODING:
    case SNMP_ERR_WRONGTYPE:
    case SNMP_ERR_WRONGLENGTH:
    case SNMP_ERR_INCONSISTENTVALUE:
      return SNMP_ERR_BADVALUE;
    case SNMP_ERR_NOACCESS:
    case SNMP_ERR_NOTWRITABLE:
    case SNMP_ERR_NOCREATION:
    case SNMP_ERR_INCONSISTENTNAME:
    case SNMP_ERR_AUTHORIZATIONERROR:
      return SNMP_ERR_NOSUCHNAME;
    default:  // resourceUnavailable, commitFailed, undoFailed
      return SNMP_ERR_GENERR;
  }
}

int parseRequest(netsnmp_session* session, netsnmp_pdu* pdu, u_char* packet, size_t length) {
  size_t left = length;
  u_char type = 0;
  long version = -1;
  // The outer sequence and the version are read here first, so only versions 1 and 2c reach
  // snmp_parse; any other version gets SNMPERR_BAD_VERSION.
  u_char* p = asn_parse_sequence(packet, &left, &type, ASN_SEQUENCE | ASN_CONSTRUCTOR, "message");
  if (!p) return SNMPERR_ASN_PARSE_ERR;
  p = asn_parse_int(p, &left, &type, &version, sizeof version);
  if (!p || type != ASN_INTEGER) return SNMPERR_ASN_PARSE_ERR;
  if (version != SNMP_VERSION_1 && version != SNMP_VERSION_2c) return SNMPERR_BAD_VERSION;
  return snmp_parse(nullptr, session, pdu, packet, length);
}

size_t encodedSize(netsnmp_session* session, netsnmp_pdu* pdu) {
  // buf and len are passed by address so the builder can work in the buffer it is given. offset
  // ends as the number of bytes encoded.
  size_t len = 1024, offset = 0;
  auto* buf = static_cast<u_char*>(std::malloc(len));
  if (!buf) return SIZE_MAX;
  int rc = snmp_build(&buf, &len, &offset, session, pdu);
  std::free(buf);
  // A failed build counts as SIZE_MAX, which never fits.
  return rc == 0 ? offset : SIZE_MAX;
}

netsnmp_pdu* transferEndedNotice(Device& device, const std::string& to) {
  PduPtr pdu(snmp_pdu_create(SNMP_MSG_TRAP2));
  pdu->version = SNMP_VERSION_2c;
  const std::string community = device.readCommunity();
  // The community is copied with its terminating NUL, while community_len leaves the NUL out.
  pdu->community = static_cast<u_char*>(netsnmp_memdup(community.data(), community.size() + 1));
  pdu->community_len = community.size();
  // transport_data carries the destination text `to` as raw bytes, without a terminator.
  pdu->transport_data = netsnmp_memdup(to.data(), to.size());
  pdu->transport_data_length = static_cast<int>(to.size());
  // sysUpTime.0 and snmpTrapOID.0 first, then the objects the
  // notification carries, as the device serves them now.
  const oid upTime[] = {1, 3, 6, 1, 2, 1, 1, 3, 0};
  const oid trapOid[] = {1, 3, 6, 1, 6, 3, 1, 1, 4, 1, 0};
  auto add = [&](const oid* name, size_t len, const Value& v) {
    netsnmp_variable_list* vb = snmp_add_null_var(pdu.get(), name, len);
    if (vb) setValue(vb, v);
  };
  // sysUpTime.0 is left out when the lookup finds no value.
  if (auto v = lookup(device, upTime, std::size(upTime))) add(upTime, std::size(upTime), *v);
  const device::NotificationDef* def = device::findNotification("transferEnded");
  const std::vector<uint32_t> id = device::oidOf(*def);
  const std::vector<oid> idOid(id.begin(), id.end());
  Value trap;
  trap.type = ASN_OBJECT_ID;
  // The notification's own OID becomes the value of snmpTrapOID.0, stored as the raw oid array.
  trap.bytes.assign(reinterpret_cast<const char*>(idOid.data()), idOid.size() * sizeof(oid));
  add(trapOid, std::size(trapOid), trap);
  for (const char* name : def->objects) {
    if (!name) continue;
    const auto instance = device::instanceOid(*device::findByName(name));
    const std::vector<oid> n(instance.begin(), instance.end());
    // Objects the device cannot serve now are left out of the notification.
    if (auto v = lookup(device, n.data(), n.size())) add(n.data(), n.size(), *v);
  }
  // The caller owns the returned PDU.
  return pdu.release();
}

netsnmp_pdu* answerRequest(Device& device, netsnmp_session* session, netsnmp_pdu* request) {
  if (request->version != SNMP_VERSION_1 && request->version != SNMP_VERSION_2c) return nullptr;
  const std::string community(reinterpret_cast<const char*>(request->community), request->community_len);
  const std::string rw = device.writeCommunity();
  // An empty write community never grants writing, and the write community also grants reading.
  const bool write = !rw.empty() && community == rw;
  const std::string ro = device.readCommunity();
  const bool read = write || (!ro.empty() && community == ro);
  // A request with an unknown community gets no answer at all, not an error response.
  if (!read) return nullptr;
  PduPtr r;
  switch (request->command) {
    case SNMP_MSG_GET: r = get(device, session, request); break;
    case SNMP_MSG_GETNEXT: r = getNext(device, session, request); break;
    case SNMP_MSG_GETBULK:
      // GETBULK exists only in version 2c, so a version 1 request for it goes unanswered.
      if (request->version == SNMP_VERSION_1) return nullptr;
      r = getBulk(device, session, request);
      break;
    case SNMP_MSG_SET: r = set(device, session, request, write); break;
    default: return nullptr;
  }
  // Only requests that produced a response are logged; seq numbers them from 1 through
  // stats.requests.
  if (r) {
    Stats::Request logged;
    logged.seq = ++device.stats.requests;
    logged.type = request->command == SNMP_MSG_GET       ? 'g'
                  : request->command == SNMP_MSG_GETNEXT ? 'n'
                  : request->command == SNMP_MSG_GETBULK ? 'b'
                                                         : 's';
    for (const netsnmp_variable_list* v = request->variables; v; v = v->next_variable) {
      std::string name;
      // Names are written in dotted form, for example 1.3.6.1.2.1.1.3.0, taken from the request
      // rather than the answer.
      for (size_t i = 0; i < v->name_length; ++i) name += (i ? "." : "") + std::to_string(v->name[i]);
      logged.names.push_back(std::move(name));
    }
    auto& recent = device.stats.recent;
    recent.push_back(std::move(logged));
    // Only the last kRecentRequests entries are kept; the oldest is dropped first.
    if (recent.size() > Stats::kRecentRequests) recent.pop_front();
  }
  return r.release();
}

}  // namespace kav::sim
