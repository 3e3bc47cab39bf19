#pragma once

#include <algorithm>
#include <string>

#include "tests/vsthost/Chunks.h"
#include "tests/vsthost/VstHost.h"

// The instance's own preset with its alarm manager replaced by `alarms` stored alarm settings
// (settings of alarms the product does not register, which it keeps and saves); empty when the
// preset has no alarm manager.
inline std::string PresetWithAlarms(vsthost::Host& host, int alarms) {
  std::string preset = vsthost::GetChunk(host, true);
  std::string manager =
      "<obj id=\"0000000001\" name=\"KVNAlarmManager\" type=\"QMR_KVNAlarmManager\">\n"
      "\t<att name=\"alarm_count\" type=\"i\">" +
      std::to_string(alarms) + "</att>\n";
  for (int i = 0; i < alarms; ++i) {
    const std::string n = std::to_string(i);
    manager += "\t<obj id=\"" + std::string(10 - std::min<size_t>(10, n.size()), '0') + n + "\" name=\"" + n +
               "\" type=\"QMR_PersistentAlarmInfo\">\n"
               "\t\t<att name=\"uai\" type=\"str\">bench.alarm." +
               n +
               "</att>\n"
               "\t\t<att name=\"th\" type=\"f\">0.25</att>\n"
               "\t</obj>\n";
  }
  manager += "</obj>\n";
  const size_t named = preset.find("name=\"KVNAlarmManager\"");
  const size_t to = preset.find("</obj_archive>");
  if (named == std::string::npos || to == std::string::npos) return {};
  const size_t from = preset.rfind("<obj", named);
  return preset.replace(from, to - from, manager);
}
