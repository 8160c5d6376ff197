#pragma once

#include "services/network/MobileProviderParser.h"

#include <QString>

#include <vector>

namespace network {

// The rows of the country list of the APN choice: the usual countries of
// the display's market first (those the database has), a separator row
// (empty code) after them when there is one, then every other country in
// the database's order. Countries without a name are left out.
struct CountryRow
{
   QString text; // "Name (CODE)"
   QString code; // as the database writes it; empty for the separator
};
std::vector<CountryRow> CountryRows(const mobile::MobileProviderParser& database);

// A provider's or an APN's row text, " ★" after a primary one.
QString ChoiceText(const std::string& name, bool primary);

// Reads the database from "/etc/serviceproviders.xml" (under TARVO_ROOT),
// else from the system's package; false (with a warning) when neither
// could be read.
bool LoadProviders(mobile::MobileProviderParser& database);

} // namespace network
