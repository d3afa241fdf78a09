#pragma once
// Field types of the fiscal XML generator and reader, in the order of the original enumeration.

#include <cstdint>

namespace zc::fiscal::xml {

enum TfscTipoCampo : uint8_t {
    tcStr, tcInt, tcDat, tcDatHor, tcEsp, tcDe2, tcDe3, tcDe4, tcDe5, tcDe6, tcDe7, tcDe8, tcDe10,
    tcHor, tcDatCFe, tcHorCFe, tcDatVcto, tcDatHorCFe, tcBoolStr, tcStrOrig, tcNumStr, tcInt64, tcDe1,
    tcDatBol
};

// Decimal places of a decimal field type; 0 for the other types.
constexpr int CasasDecimais(TfscTipoCampo t)
{
    switch (t) {
    case tcDe1: return 1;
    case tcDe2: return 2;
    case tcDe3: return 3;
    case tcDe4: return 4;
    case tcDe5: return 5;
    case tcDe6: return 6;
    case tcDe8: return 8;
    case tcDe10: return 10;
    default: return 0;
    }
}

enum TfscFormatoGravacao : uint8_t { fgXML, fgTXT };

}  // namespace zc::fiscal::xml
