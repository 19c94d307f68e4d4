// Every binding table of the library, joined for the model check.  Each
// family's record file defines kNameBindings; the family list names the
// families that have one.
#include <vector>

#include "platform/aphelp/binding.h"

namespace kav::aphelp {

#define KAV_BINDINGS_yes(Name) extern const std::span<const BindingTable> k##Name##Bindings;
#define KAV_BINDINGS_no(Name)
#define KAV_FAMILY(Name, file, subtree, bindings, simulator) KAV_BINDINGS_##bindings(Name)
#include "device/families/list.h"
#undef KAV_FAMILY
#undef KAV_BINDINGS_yes

namespace {

#define KAV_BINDINGS_yes(Name) &k##Name##Bindings,
#define KAV_FAMILY(Name, file, subtree, bindings, simulator) KAV_BINDINGS_##bindings(Name)
const std::span<const BindingTable>* const kFamilies[] = {
#include "device/families/list.h"
};
#undef KAV_FAMILY
#undef KAV_BINDINGS_yes
#undef KAV_BINDINGS_no

}  // namespace

std::span<const BindingTable> bindingTables() {
  static const std::vector<BindingTable> all = [] {
    std::vector<BindingTable> v;
    for (const auto* family : kFamilies) v.insert(v.end(), family->begin(), family->end());
    return v;
  }();
  return all;
}

}  // namespace kav::aphelp
