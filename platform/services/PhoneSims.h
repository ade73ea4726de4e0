// The scripted run's simulators of the phone's ad SDK and Java side: the Sim actions that
// drive them and the dump's "sim" section that shows what they saw. Main thread.
#pragma once

namespace by {

class JsonWriter;

// Sim.AdOutcome, AdLatency, AdReward, AdShow, AdClose, AdRewardNow, AdEvent, AdThread,
// ConsentReply, ConsentAuto, ConsentFail, JavaMessage.
void RegisterPhoneSimActions();
// "sim": {ads, consent, bridge}.
void DumpSim(JsonWriter& j);

}  // namespace by
