// Contacts in: vCard 2.1, 3.0 and 4.0 files (one card or many) into the stand-in's contact items,
// read card by card through libvformat so that one bad card does not lose the others.
#pragma once

#include <functional>
#include <string_view>

#include "outlook/import/ImportedItems.h"

namespace kov::outlook::import {

// Every card of the file: full name, company, the first (or preferred) e-mail address,
// categories, and the city and country of the business, home, other and mailing addresses.
// Raises ImportFormatError when the bytes hold no "BEGIN:VCARD" line at all. Properties the
// importer does not read (a photo, a logo, notes) are only checked for their form. `progress`, when
// given, hears after each card how many are done of how many.
ImportedItems ParseVCards(std::string_view bytes,
                          const std::function<void(size_t done, size_t total)>& progress = {});

}  // namespace kov::outlook::import
