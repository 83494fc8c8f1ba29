#include "order/sort_codes.h"

namespace {

// Membership of a whole one-letter code: a text such as "F,T" or "," is not a code,
// even though it occurs in the group's written form.
bool isOneOf(const QString& code, QLatin1StringView group)
{
    return code.size() == 1 && group.contains(code.at(0));
}

} // namespace

bool isSortCode(const QString& code)
{
    return isOneOf(code, sortcode::AllCodes);
}

bool isStoredOrderCode(const QString& code)
{
    return code.isEmpty() || isOneOf(code, sortcode::StoredOrderGroup);
}

bool isTagCode(const QString& code)
{
    return isOneOf(code, sortcode::TagGroup);
}
