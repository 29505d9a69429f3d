/*
 * Turns a level time shared through GlobalConstant into a per-frame countdown and a game-over
 * flag. Start copies the time, so later changes to the shared value do not reach a running clock.
 * Update lowers the copy, sends it through Format to the label and, once it is spent, raises the
 * shared flag.
 */
#include "missions/TimerCountDown.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/core/Reflect.h"
#include "platform/core/Time.h"
#include "platform/ui/Text.h"
#include "state/GlobalConstant.h"

GP_REGISTER(TimerCountDown)

void TimerCountDown::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("timerText", timerText);
    f("totalTime", totalTime);
    f("timeOut", timeOut);
}

void TimerCountDown::VisitMethods(MethodTable<TimerCountDown>& m) {
    m("UpdateLevelTimer", &TimerCountDown::UpdateLevelTimer);
}

void TimerCountDown::Start() { totalTime = GlobalConstant::totalTime; }

void TimerCountDown::Update() {
    if (totalTime > 0) {
        totalTime -= Time::deltaTime;
        UpdateLevelTimer(std::max(totalTime, 0.0f));
    } else if (!timeOut) {
        // Reached on the frame after the one that used up the time. A level that starts with 0
        // comes here on its first frame, with the label untouched.
        timeOut = true;
        GlobalConstant::isGameOver = true;
    }
}

void TimerCountDown::UpdateLevelTimer(float seconds) {
    if (timerText) timerText->text = Format(seconds);
}

std::string TimerCountDown::Format(float seconds) {
    // For 125.4 this gives 2, the seconds below come to 5, and the text is 02:05.
    auto minutes = static_cast<long>(std::floor(seconds / 60));
    // rint rounds in the default mode, to nearest with halves to even; fmod keeps the sign of the
    // time, as the minutes' floor expects.
    auto wholeSeconds = static_cast<long>(std::rint(std::fmod(seconds, 60.0f)));
    if (wholeSeconds == 60) {
        minutes += 1;
        wholeSeconds = 0;
    }
    auto twoDigits = [](long v) {
        // The sign is taken off before padding so that only digits are counted: 7 gives 07, -1
        // gives -01.
        const std::string digits = std::to_string(std::labs(v));
        return (v < 0 ? "-" : "") + std::string(digits.size() < 2 ? 1 : 0, '0') + digits;
    };
    return twoDigits(minutes) + ":" + twoDigits(wholeSeconds);
}
