/*
 * Records conferred quantities against a note's lines, and reads whether the company requires that
 * conference. ConfereItem reorders the caller's vector by product and then uses each line's NREG
 * as the quantity conferred so far.
 */
#include "purchasing/XmlConference.h"

#include "core/AppContext.h"
#include "platform/db/Connection.h"

#include <algorithm>

namespace zc::purchasing {

ConferenceResult ConfereItem(std::vector<orders::AuxPed>& lines, const QString& nbook, int qtde) {
    ConferenceResult r;
    const QString code = nbook.trimmed();
    if (code.isEmpty()) {
        r.message = QStringLiteral("Selecione o produto");
        return r;
    }
    // The stable sort puts a product's lines next to each other and keeps their original order, so
    // they are filled in that order. firstLine refers to this sorted order. The vector is
    // reordered even when the call records nothing.
    std::stable_sort(lines.begin(), lines.end(), [](const orders::AuxPed& a, const orders::AuxPed& b) { return a.NBOOK < b.NBOOK; });
    const auto first = std::find_if(lines.begin(), lines.end(), [&](const orders::AuxPed& l) { return l.NBOOK == code; });
    if (first == lines.end()) {
        r.message = QStringLiteral("Este item não consta na Nota Fiscal");
        return r;
    }
    r.firstLine = int(first - lines.begin());
    const auto end = std::find_if(first, lines.end(), [&](const orders::AuxPed& l) { return l.NBOOK != code; });
    int pending = 0;
    // With lines QTDE 5/NREG 2 and QTDE 3/NREG 0, pending is 6. Conferring 4 fills the first line
    // to 5 and moves the second to 1, while 7 gives the message and changes nothing. A qtde of 0
    // or less passes the check, records nothing and returns no message.
    for (auto it = first; it != end; ++it) pending += std::max(0, it->QTDE - it->NREG);
    if (qtde > pending) {
        r.message = QStringLiteral("Qtde maior que a esperada. Verifique");
        return r;
    }
    int left = qtde;
    for (auto it = first; it != end && left > 0; ++it) {
        const int open = std::max(0, it->QTDE - it->NREG);
        const int take = std::min(open, left);
        it->NREG += take;
        left -= take;
    }
    return r;
}

bool ConferenciaXmlObrigatoria(core::AppContext& ctx) {
    // A nonzero impxml on the company row of the session's branch makes the conference required.
    return ctx.db()
               .scalar(QStringLiteral("SELECT impxml FROM empresa WHERE filial = :f"), {{QStringLiteral(":f"), ctx.session().vFilial}})
               .toInt() != 0;
}

}  // namespace zc::purchasing
