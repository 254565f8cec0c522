/*
 * Disables the request and zeroes its pending count.
 */
#include "shell/ModuleEnd.h"

#include "snmp/DeRAVARequest.h"

void ModuleEnd::ForgetOutstandingAnswers(DeRAVARequest& request)
{
    request.Enabled = 0;
    request.PendingCount = 0;
}
