#include "common/busy_gate.h"

#include "common/program_state.h"

BusyGate::BusyGate()
{
    // The window leaves a busy state in many ways (a box closes, a run ends, events come
    // back on); a short look now and then finds the moment without a hook in each.
    retry_.setInterval(100);
    QObject::connect(&retry_, &QTimer::timeout, &retry_, [this] { deliverHeld(); });
}

bool BusyGate::free() const
{
    const ProgramState& st = programState();
    return holds_ == 0 && st.EventsEnabled && !st.RunActive && !(windowBusy_ && windowBusy_());
}

void BusyGate::whenFree(std::function<void()> action)
{
    if (held_.isEmpty() && free()) {
        action();
        return;
    }
    held_.append(std::move(action));
    retry_.start();
}

void BusyGate::deliverHeld()
{
    while (!held_.isEmpty() && free()) {
        const std::function<void()> next = held_.takeFirst();
        next();
    }
    if (held_.isEmpty())
        retry_.stop();
}

BusyGate::Hold::Hold(BusyGate& gate) : gate_(gate) { ++gate_.holds_; }

BusyGate::Hold::~Hold()
{
    --gate_.holds_;
    if (!gate_.held_.isEmpty())
        QTimer::singleShot(0, &gate_.retry_, [gate = &gate_] { gate->deliverHeld(); });
}
