// Every key a scenario file takes, with its description and a value it
// accepts.  `kav7420-sim --help` prints this list and the parser refuses a
// key that is not in it, so no key can be served without being described.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace kav::sim {

struct ScenarioKey {
  const char* key;      // "xml.PATH" stands for every key that starts "xml."
  const char* help;     // what it sets and its default; continuation lines start with a tab
  const char* example;  // a value the parser takes
};

std::span<const ScenarioKey> scenarioKeys();
bool isScenarioKey(std::string_view key);
// The keys as --help prints them: one entry per key, the help aligned.
std::string scenarioKeysHelp();

}  // namespace kav::sim
