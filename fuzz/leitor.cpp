// Walks any text with the field reader as the reply readers do: groups at two levels, every field
// type and attributes. Bad values must come as the reader's own message.
#include "FuzzSupport.h"

#include "fiscal/xml/DFeException.h"
#include "fiscal/xml/Leitor.h"

using namespace zc::fiscal::xml;

namespace {

const char* const kGroups[] = {"infProt", "protNFe", "retConsReciNFe", "infRec", "det", "ide", "a"};
const char* const kFields[] = {"cStat", "xMotivo", "dhRecbto", "nProt", "tMed", "vProd", "dEmi", "b"};

// Each field is read as one type, taken in turn from the input's last byte, so every type is tried
// over the corpus without reading every field as every type on each run.
void ReadFields(TLeitor& l, uint8_t turn)
{
    int t = turn;
    for (const char* f : kFields) {
        const auto tipo = TfscTipoCampo(t++ % (tcDatBol + 1));
        zcfuzz::RefusalsAllowed<ERIRiException>([&] { (void)l.rCampo(tipo, QString::fromLatin1(f)); });
    }
    zcfuzz::RefusalsAllowed<ERIRiException>([&] { (void)l.rCampoCNPJCPF(); });
    (void)l.rAtributo(QStringLiteral("versao"));
    (void)l.rAtributo(QStringLiteral("Id"), QStringLiteral("infProt"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TLeitor l;
    const uint8_t turn = size > 0 ? data[size - 1] : 0;
    l.FloatIsIntString = turn & 0x80;
    zcfuzz::RefusalsAllowed<ERIRiException>([&] { l.CarregarArquivoDeTexto(zcfuzz::Bytes(data, size)); });
    l.Grupo = l.Arquivo;
    ReadFields(l, turn);
    for (const char* g : kGroups) {
        const QString tag = QString::fromLatin1(g);
        for (int item = 1; item <= 3 && !l.rExtrai(1, tag, QString(), item).isEmpty(); ++item) {
            ReadFields(l, turn);
            l.GroupStore();
            if (!l.rExtrai(2, QStringLiteral("a")).isEmpty()) ReadFields(l, turn);
            l.GroupRestore();
        }
    }
    (void)l.PosLast(QStringLiteral("</"), l.Arquivo);
    return 0;
}
