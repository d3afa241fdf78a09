#pragma once
// Field types of the fiscal XML generator and reader, in the order of the original enumeration.

#include <cstdint>

namespace zc::fiscal::xml {

enum TfscTipoCampo : uint8_t {
    tcStr, tcInt, tcDat, tcDatHor, tcEsp, tcDe2, tcDe3, tcDe4, tcDe5, tcDe6, tcDe7, tcDe8, tcDe10,
    tcHor, tcDatCFe, tcHorCFe, tcDatVcto, tcDatHorCFe, tcBoolStr, tcStrOrig, tcNumStr, tcInt64, tcDe1,
    tcDatBol
};

enum TfscFormatoGravacao : uint8_t { fgXML, fgTXT };

}  // namespace zc::fiscal::xml
