/*
 * Forwards pumps and frames to the step player, moving the machine's clock only when virtual.
 */
#include "page_script.h"

#include "../../machine/machine.h"

namespace kestrova::web {

PageScript::PageScript(Script script, uint32_t stepMs, bool virtualClock)
    : steps_(std::move(script), stepMs), virtualClock_(virtualClock) {}

void PageScript::pump(bool wait, bool userInput) {
  // The call stands first in the ||, so user input never skips a due step.
  bool delivered = steps_.deliverNextStep() || userInput;
  if (steps_.idleAfter(delivered, wait) && virtualClock_) steps_.passIdleTime(machine().clock);
}

void PageScript::framePresented() {
  steps_.framePresented();
  if (virtualClock_) machine().clock.advance(steps_.stepMs());
}

}  // namespace kestrova::web
