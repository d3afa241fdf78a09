#pragma once
// The tag language of receipt texts and its bytes per printer model. A receipt is plain text, one
// printer line per text line, with tags that switch printing modes:
//   </zera> reset           <c> condensed       <e> expanded      <n> bold        <in> inverted
//   <S> underlined          <i> italic           </c> </e> </n> </in> </S> </i> end the mode
//   </fn> normal font (every mode off)           </FA> </FB> font A or B
//   </linha_simples> and </linha_dupla> a full line of "-" or "="    </corte_total> feed and full cut
// Anything else between "<" and ">" is ordinary text, so a title with brackets prints as it is.
//
// The models differ in the commands of a few modes: the Bematech, Daruma and Diebold printers use
// their own sequences for condensed, expanded, italic and the cut; the others take ESC/POS.

#include <QByteArray>
#include <QString>

namespace zc::print {

enum class ReceiptModel { BematechEsc, DarumaEsc, DieboldEsc, EscPos };

// The model for a brand text of the machine settings: "Bematech", "Daruma", "Diebold"; "Elgin"
// and any other text use ESC/POS.
ReceiptModel ReceiptModelForBrand(const QString& brand);

struct ReceiptTagOptions {
    ReceiptModel model = ReceiptModel::EscPos;
    int columns = 48;                // width of a full line (</linha_simples>, </linha_dupla>)
    int linesBeforeCut = 5;          // blank lines fed before a cut, so the last line clears the knife
    QByteArray codePage = "CP1252";  // one byte per character
};

// The bytes of a tagged text: each line, ended by a line break or by the end of the text, ends
// with LF; text goes through the code page.
QByteArray TranslateReceiptTags(const QString& text, const ReceiptTagOptions& options);

}  // namespace zc::print
