// Contacts in: vCard 2.1, 3.0 and 4.0 files (one card or many) into the stand-in's contact items,
// read card by card through libvformat so that one bad card does not lose the others.
#pragma once

#include <string_view>

#include "outlook/import/ImportedItems.h"

namespace kov::outlook::import {

// Every card of the file: full name, company, the first (or preferred) e-mail address,
// categories, and the city and country of the business, home, other and mailing addresses.
// Raises ImportFormatError when the bytes hold no "BEGIN:VCARD" line at all.
ImportedItems ParseVCards(std::string_view bytes);

}  // namespace kov::outlook::import
