#pragma once

#include <QString>

// What a benchmark promises for one of its paths: ours/bare at most (or
// below) a limit, judged on the paired ratio.
class Goal
{
public:
    static Goal atMost(double limit) { return Goal(limit, false); }
    static Goal below(double limit) { return Goal(limit, true); }

    bool met(double ratio) const { return strict ? ratio < limit : ratio <= limit; }
    // "<= 1.10x"
    QString text() const;
    // "goal <= 1.10x: ok", or "OVER" for a ratio that misses it.
    QString verdict(double ratio) const;

private:
    Goal(double limit, bool strict) : limit(limit), strict(strict) {}

    double limit;
    bool strict;
};
