// Prints, as one JSON object, the intervals and limits of the application
// that its end-to-end runs wait on or size their inputs by, so that the
// scripts take them from the headers that fix them instead of copies.

#include "client/client.h"
#include "dist/gui/statuspoller.h"
#include "service/exec.h"

#include <nlohmann/json.hpp>

#include <iostream>

int main()
{
    const nlohmann::json limits = {
            {"exchange_deadline_ms", client::exchangeDeadline.count()},
            {"probe_period_ms", service::probePeriod.count()},
            {"probes_before_giving_up", service::toleratedProbeFailures + 1},
            {"status_poll_period_ms", gui::statusPollPeriod.count()},
            {"max_reply_line_bytes", client::maxReplyLineBytes},
            {"engine_port", client::enginePort},
    };
    std::cout << limits.dump() << '\n';
    return 0;
}
