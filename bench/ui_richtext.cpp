// The transcript control beside a plain multi-line wxTextCtrl given the same texts
// without pictures: opening a transcript of 500 messages that carry faces, and appending
// one message to a transcript that holds 2,000. Target: each at most 3x the plain control.
#include <benchmark/benchmark.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "core/records.h"
#include "platform/gui/text_codec.h"
#include "ui/widgets/emotion_codes_model.h"
#include "ui/widgets/rich_msg_view.h"
#include "ui/widgets/transcript_model.h"

namespace {

constexpr int kOpened = 500;
// The fixture builds 64 messages beyond this count, so the append benchmark has messages past the
// 2,000 already shown to append.
constexpr int kHeld = 2000;

// Odd n are incoming, even n sent, and the time grows by one per message; the two senders differ
// in font name, size, colour and style.
ZynMsg message(int n) {
    ZynMsg msg;
    msg.flags = n % 2 != 0 ? MSG_FLAG_INCOMING : 0;
    msg.when = 1577887389 + static_cast<uint32_t>(n);
    wxString text =
        wxString::Format(wxString::FromUTF8("第%d条消息，你好/:)今天怎么样？/<OK> see you"), n);
    // The text is kept in GBK, as a stored message would be, and the plain copy converts it back.
    msg.text = textToGbk(text);
    // Two people talking, each in a font of their own.
    bool incoming = n % 2 != 0;
    msg.fontName = incoming ? "DejaVu Sans" : "DejaVu Serif";
    msg.fontSize = incoming ? 10 : 12;
    msg.fontColor = incoming ? 0x000080u : 0x800000u;
    msg.fontStyle = incoming ? 1 : 2;
    return msg;
}

// What the plain control shows of the same message: header and body, codes left out.
wxString plainText(const ZynMsg &msg) {
    wxString body;
    // Only each piece's text is kept, so the codes drop out and the plain control gets the bare
    // words.
    for (const FacePiece &piece : splitFaceCodes(textFromGbk(msg.text))) body += piece.text;
    return toControlLineEnds(transcriptHeader("Bob", msg.when) + body + "\r\n");
}

// Both controls sit side by side at equal width in one shown frame. Messages and their plain texts
// are all built up front, so the timed loops only append.
struct Transcripts {
    Transcripts() {
        frame = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), wxSize(900, 600));
        auto *sizer = new wxBoxSizer(wxHORIZONTAL);
        rich = new CRichMsgView(frame, 1001, wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
        plain = new wxTextCtrl(frame, 1002, wxString(), wxDefaultPosition, wxDefaultSize,
                               wxTE_MULTILINE | wxTE_RICH2 | wxTE_READONLY);
        sizer->Add(rich, 1, wxEXPAND);
        sizer->Add(plain, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Show();
        wxYield();
        for (int i = 0; i < kHeld + 64; ++i) {
            messages.push_back(message(i));
            plainTexts.push_back(plainText(messages.back()));
        }
    }
    wxFrame *frame;
    CRichMsgView *rich;
    wxTextCtrl *plain;
    std::vector<ZynMsg> messages;
    std::vector<wxString> plainTexts;
};

Transcripts &transcripts() {
    // Built once on first use and never destroyed, so every benchmark here shares the same frame
    // and controls.
    static Transcripts *shared = new Transcripts();
    return *shared;
}

void appendRich(Transcripts &t, int n) {
    // Odd n take the received colour, matching the incoming flag set in message().
    t.rich->appendMsg(t.messages[static_cast<size_t>(n)], n % 2 ? kRecvMsgColour : kSentMsgColour,
                      wxString("Bob"));
}

void appendPlain(Transcripts &t, int n) {
    t.plain->AppendText(t.plainTexts[static_cast<size_t>(n)]);
}

template <typename Append>
void openTranscript(benchmark::State &state, wxTextCtrl *control, Append append) {
    Transcripts &t = transcripts();
    for (auto _ : state) {
        state.PauseTiming();
        // Clearing and yielding are untimed, so each timed pass opens into an empty control, and
        // the closing yield counts the events the appends left.
        control->Clear();
        wxYield();
        state.ResumeTiming();
        for (int i = 0; i < kOpened; ++i) append(t, i);
        wxYield();
    }
    // The total message count is divided by elapsed time and inverted, giving the time per
    // appended message.
    state.counters["ms_per_msg"] =
        benchmark::Counter(static_cast<double>(kOpened) * state.iterations(),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

template <typename Append>
void appendToFull(benchmark::State &state, wxTextCtrl *control, Append append) {
    Transcripts &t = transcripts();
    control->Clear();
    // Filling to 2,000 happens once and untimed; each iteration then appends one message and
    // yields.
    for (int i = 0; i < kHeld; ++i) append(t, i);
    wxYield();
    int next = kHeld;
    for (auto _ : state) {
        append(t, next);
        wxYield();
        // Wraps from the last message back to the first beyond 2,000, e.g. 2063 becomes 2000, so
        // the control keeps growing with reused messages.
        next = next + 1 < static_cast<int>(t.messages.size()) ? next + 1 : kHeld;
    }
}

void BM_Open500_RichWithFaces(benchmark::State &state) {
    openTranscript(state, transcripts().rich, appendRich);
}
BENCHMARK(BM_Open500_RichWithFaces)->Unit(benchmark::kMillisecond);

void BM_Open500_PlainTextCtrl(benchmark::State &state) {
    openTranscript(state, transcripts().plain, appendPlain);
}
BENCHMARK(BM_Open500_PlainTextCtrl)->Unit(benchmark::kMillisecond);

void BM_AppendOneTo2000_RichWithFaces(benchmark::State &state) {
    appendToFull(state, transcripts().rich, appendRich);
}
BENCHMARK(BM_AppendOneTo2000_RichWithFaces)->Unit(benchmark::kMicrosecond);

void BM_AppendOneTo2000_PlainTextCtrl(benchmark::State &state) {
    appendToFull(state, transcripts().plain, appendPlain);
}
BENCHMARK(BM_AppendOneTo2000_PlainTextCtrl)->Unit(benchmark::kMicrosecond);

}  // namespace
