/*
 * Loads the profile and script through readers that throw, and turns an exception into false with
 * its message.
 */
#include "web_inputs.h"

#include <exception>

namespace kestrova::web {

bool readInputs(const std::string& machineFile, const std::string& scriptFile, Profile* profile,
                Script* script, std::string* error) {
  // The profile is stored first and stays replaced if the script then fails.
  try {
    *profile = machineFile.empty() ? Profile::builtinDefault() : Profile::fromFile(machineFile);
    *script = scriptFile.empty() ? Script{} : Script::fromFile(scriptFile);
    return true;
  } catch (const std::exception& e) {
    *error = e.what();
    return false;
  }
}

}  // namespace kestrova::web
