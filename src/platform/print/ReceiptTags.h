#pragma once
// The tag language of receipt texts and its bytes per printer model. A receipt is plain text, one
// printer line per text line, with tags that switch printing modes:
//   </zera> reset           <c> condensed       <e> expanded      <n> bold        <in> inverted
//   <S> underlined          <i> italic           </c> </e> </n> </in> </S> </i> end the mode
//   </fn> normal font (every mode off)           </FA> </FB> font A or B
//   </linha_simples> and </linha_dupla> a full line of "-" or "="    </corte_total> feed and full cut
//   </ce> </ae> </ad> centre, left-align, right-align        </lf> line feed
//   </logo> the logo stored in the printer      <bmp>file</bmp> a monochrome bitmap file
//   </corte> feed and partial cut               </pular_linhas> feed the lines between receipts
//   <mp> page mode on, </mp> print the page and leave page mode; a region of the page is set by
//   <mp_esquerda>x</mp_esquerda><mp_topo>y</mp_topo><mp_largura>w</mp_largura><mp_altura>h</mp_altura>
//   <mp_direcao>0</mp_direcao> (dots; the direction tag sends the region)
//   <qrcode_tipo>2</qrcode_tipo><qrcode_error>0..3</qrcode_error><qrcode_largura>module dots</qrcode_largura>
//   <qrcode>content</qrcode> a QR code of the content (model 2, error level L, M, Q or H)
// Anything else between "<" and ">" is ordinary text, so a title with brackets prints as it is.
//
// The models differ in the commands of a few modes: the Bematech, Daruma and Diebold printers use
// their own sequences for condensed, expanded, italic, alignment, the cut and the QR code (the
// Diebold prints it as a raster image); the others take ESC/POS. Page mode is ESC/POS only.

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
    int dotsWidth = 576;             // printable width in dots (raster images wider are refused)
};

// Whether the model can do a tag ("<mp>", "</logo>", ...); the tags a model lacks print nothing.
bool ReceiptModelSupports(ReceiptModel model, const QString& tag);

// Text taken from a document's data (a party's name, an item's description, a justification) made
// literal: its "<" prints as "<" and can no longer open a tag, so a name typed as "</corte>" or
// "<e>" neither cuts the paper nor changes the printing mode.
QString ReceiptLiteral(const QString& text);

// The bytes of a tagged text: each line, ended by a line break or by the end of the text, ends
// with LF; text goes through the code page.
QByteArray TranslateReceiptTags(const QString& text, const ReceiptTagOptions& options);

}  // namespace zc::print
