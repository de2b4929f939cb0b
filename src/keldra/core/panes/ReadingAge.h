// How a monitoring pane's value stands against the connection. A value nobody has read is shown
// empty (never a made-up 0 or Off); one read over the current connection is shown as it is; one
// kept from a connection since lost is shown marked as stale until it is read again.
#pragma once

enum class ReadingAge { Unread, Live, Stale };

// The age once the link has gone: live values become stale, the others stay as they are.
constexpr ReadingAge AfterLinkLost(ReadingAge age) {
    return age == ReadingAge::Live ? ReadingAge::Stale : age;
}
