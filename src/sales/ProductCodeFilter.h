#pragma once
// The product criterion of the pending-line lists: a code of up to six characters is the product
// code; a longer one is an ISBN, matched in the form typed or in its other form (ISBN-10 / EAN-13).

#include "platform/db/Connection.h"

#include <QString>

namespace zc::sales {

// " and (...)" over nbookColumn or lv.isbn1, with its values added to params; empty when the code is.
QString ProductCodeCondition(const QString& code, const QString& nbookColumn, db::Params& params);

}  // namespace zc::sales
