/*
 * Bookkeeping behind the polling budget: a lost slice sets a run of skipped waits, and each paying
 * poll shortens the next run.
 */
#include "snmp/SpinBudget.h"

#include <algorithm>

bool SpinBudget::skipThisWait()
{
    if (m_skip <= 0)
        return false;
    --m_skip;
    return true;
}

void SpinBudget::notePaid()
{
    m_backoff = std::max(kMinSkip, m_backoff - 1);
}

void SpinBudget::noteLostSlice()
{
    m_skip = m_backoff;
    m_backoff = std::min(kMaxSkip, m_backoff * 2);
}
