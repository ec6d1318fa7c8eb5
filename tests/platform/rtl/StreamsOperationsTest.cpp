// Random sequences of stream operations against a model written here: the
// bytes a stream holds and its position. A memory stream, a string stream
// and a file stream take the same steps (writes, reads, seeks from every
// origin and past either end, size changes, copies, loading and saving)
// and must match the model after each one; a step the model refuses must
// raise and leave the stream as it was. A failure prints the seed and the
// steps (tests/support/RandomRun.h); VXN_RANDOM_SEEDS makes a longer run.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/RandomRun.h"
#include "tests/support/TempFolder.h"

using random_run::ForEachSeed;
using random_run::TStepLog;

namespace {

// The stream's bytes and position as they must be.
struct TStreamModel {
  std::string Bytes;
  Int64 Position = 0;

  Int64 Size() const { return static_cast<Int64>(Bytes.size()); }
  void Write(const std::string& Data) {
    if (Data.empty()) return;
    const size_t end = static_cast<size_t>(Position) + Data.size();
    if (end > Bytes.size()) Bytes.resize(end, '\0');
    Bytes.replace(static_cast<size_t>(Position), Data.size(), Data);
    Position = static_cast<Int64>(end);
  }
  // What a Read of Count gives; moves the position past it.
  std::string Read(Int64 Count) {
    if (Count <= 0 || Position >= Size()) return {};
    const std::string part = Bytes.substr(static_cast<size_t>(Position), static_cast<size_t>(Count));
    Position += static_cast<Int64>(part.size());
    return part;
  }
  void SetSize(Int64 NewSize) {
    Bytes.resize(static_cast<size_t>(NewSize), '\0');
    Position = std::min(Position, NewSize);
  }
};

class TStreamsRun {
 public:
  TStreamsRun(unsigned ASeed, const std::string& AFolder)
      : rng_(ASeed), log_{ASeed, {}}, fileName_(AFolder + "/stream" + std::to_string(ASeed)) {
    streams_.push_back({"memory", std::make_unique<TMemoryStream>()});
    streams_.push_back({"string", std::make_unique<TStringStream>()});
    streams_.push_back({"file", std::make_unique<TFileStream>(fileName_, fmCreate)});
  }

  void Run(int ASteps) {
    for (int step = 0; step < ASteps && !testing::Test::HasFatalFailure(); ++step) Step();
  }

 private:
  struct TNamed {
    const char* Name;
    std::unique_ptr<TStream> Stream;
  };

  Integer Random(Integer n) { return n > 0 ? static_cast<Integer>(rng_() % static_cast<unsigned>(n)) : 0; }

  std::string RandomBytes(Integer ACount) {
    std::string data;
    for (Integer i = 0; i < ACount; ++i) data.push_back(static_cast<char>(Random(256)));
    return data;
  }

  // A place around the stream's size: inside, at either end, past the end.
  Int64 RandomPlace() {
    const Int64 size = model_.Size();
    switch (Random(4)) {
      case 0: return size;
      case 1: return size + Random(40);
      default: return Random(static_cast<Integer>(size) + 1);
    }
  }

  // Runs the model's part, which answers whether the streams must raise
  // and leaves the model as they must be afterwards, then the same on every
  // stream.
  template <class TModelPart, class TStreamPart>
  void Both(const std::string& AWhat, TModelPart AModel, TStreamPart AStream) {
    log_.Steps.push_back(AWhat);
    const bool refused = AModel();
    for (TNamed& s : streams_) {
      bool raised = false;
      std::string message;
      try {
        AStream(*s.Stream);
      } catch (const Exception& e) {
        raised = true;
        message = e.Message;
      }
      ASSERT_EQ(raised, refused) << s.Name << " " << message << "\n" << log_.Text();
      Check(s);
    }
  }

  void Check(TNamed& ANamed) {
    TStream& s = *ANamed.Stream;
    ASSERT_EQ(s.Size(), model_.Size()) << ANamed.Name << "\n" << log_.Text();
    ASSERT_EQ(s.Position(), model_.Position) << ANamed.Name << "\n" << log_.Text();
    std::string held;
    if (auto* m = dynamic_cast<TMemoryStream*>(&s)) {
      held.assign(static_cast<const char*>(m->Memory()), static_cast<size_t>(m->Size()));
    } else if (auto* t = dynamic_cast<TStringStream*>(&s)) {
      held = t->DataString();
    } else {
      std::string file(static_cast<size_t>(model_.Size()), '\0');
      TFileStream other(fileName_, fmOpenRead | fmShareDenyNone);
      other.ReadBuffer(file.data(), static_cast<Int64>(file.size()));
      held = file;
    }
    ASSERT_EQ(held, model_.Bytes) << ANamed.Name << "\n" << log_.Text();
  }

  void Step() {
    switch (Random(11)) {
      case 0:
      case 1: {
        const std::string data = RandomBytes(Random(5) == 0 ? Random(300) : Random(12));
        Both("Write " + std::to_string(data.size()), [&] { return model_.Write(data), false; },
             [&](TStream& s) { ASSERT_EQ(s.Write(data.data(), static_cast<Int64>(data.size())), Int64(data.size())); });
        break;
      }
      case 2: {
        const Int64 count = Random(5) == 0 ? Random(400) - 5 : Random(20);
        std::string expected;
        Both("Read " + std::to_string(count), [&] { return expected = model_.Read(count), false; },
             [&](TStream& s) {
               std::string got(static_cast<size_t>(std::max<Int64>(count, 0)), '\x55');
               const Int64 n = s.Read(got.data(), count);
               got.resize(static_cast<size_t>(std::max<Int64>(n, 0)));
               ASSERT_EQ(got, expected);
             });
        break;
      }
      case 3: {
        // ReadBuffer raises when the stream holds fewer bytes, having read
        // what there was.
        const Int64 count = Random(30);
        std::string expected;
        Both("ReadBuffer " + std::to_string(count),
             [&] {
               expected = model_.Read(count);
               return static_cast<Int64>(expected.size()) < count;
             },
             [&](TStream& s) {
               std::string got(static_cast<size_t>(count), '\0');
               s.ReadBuffer(got.data(), count);
               ASSERT_EQ(got, expected);
             });
        break;
      }
      case 4: {
        const int origin = Random(3);
        const Int64 base = origin == 0 ? 0 : origin == 1 ? model_.Position : model_.Size();
        const Int64 offset = RandomPlace() - base - (Random(8) == 0 ? 50 : 0);
        const bool wide = Random(2) == 0;
        Both(std::string("Seek") + (wide ? "" : "32 ") + std::to_string(offset) + " from " + std::to_string(origin),
             [&] {
               if (base + offset < 0) return true;
               model_.Position = base + offset;
               return false;
             },
             [&](TStream& s) {
               const Int64 at = wide ? s.Seek(offset, static_cast<TSeekOrigin>(origin))
                                     : s.Seek(static_cast<LongInt>(offset), static_cast<Word>(origin));
               ASSERT_EQ(at, model_.Position);
             });
        break;
      }
      case 5: {
        const Int64 size = Random(6) == 0 ? -1 - Random(3) : RandomPlace();
        Both("SetSize " + std::to_string(size),
             [&] {
               if (size < 0) return true;
               model_.SetSize(size);
               return false;
             },
             [&](TStream& s) { s.SetSize(size); });
        break;
      }
      case 6: {
        const Int64 at = RandomPlace();
        Both("Position := " + std::to_string(at), [&] { return model_.Position = at, false; },
             [&](TStream& s) { s.SetPosition(at); });
        break;
      }
      case 7: {
        // CopyFrom another stream: Count bytes from its position, or the
        // whole of it from its start for 0.
        const std::string source = RandomBytes(Random(60));
        const Int64 from = Random(static_cast<Integer>(source.size()) + 1);
        const Int64 count = Random(3) == 0 ? 0 : Random(static_cast<Integer>(source.size() - from) + 3);
        Both("CopyFrom " + std::to_string(source.size()) + " bytes at " + std::to_string(from) + ", " +
                 std::to_string(count),
             [&] {
               // The copy goes in chunks of 64 KB, each read whole before
               // it is written: a source too short raises with nothing
               // written.
               if (count > 0 && from + count > static_cast<Int64>(source.size())) return true;
               model_.Write(count == 0 ? source : source.substr(static_cast<size_t>(from), static_cast<size_t>(count)));
               return false;
             },
             [&](TStream& s) {
               TStringStream src(source);
               src.SetPosition(from);
               ASSERT_EQ(s.CopyFrom(src, count), count == 0 ? Int64(source.size()) : count);
             });
        break;
      }
      case 8: {
        // A memory stream loads the whole of another stream and starts at 0;
        // the others are written the same bytes from 0 and cut there.
        const std::string source = RandomBytes(Random(80));
        Both("Load " + std::to_string(source.size()) + " bytes",
             [&] {
               model_.Bytes = source;
               model_.Position = 0;
               return false;
             },
             [&](TStream& s) {
               TStringStream src(source);
               src.SetPosition(Random(static_cast<Integer>(source.size()) + 1));
               if (auto* m = dynamic_cast<TMemoryStream*>(&s)) {
                 m->LoadFromStream(src);
               } else {
                 s.SetSize(0);
                 s.CopyFrom(src, 0);
                 s.SetPosition(0);
               }
             });
        break;
      }
      case 9: {
        // Saving a memory stream writes all it holds, wherever it stands.
        Both("SaveToStream", [] { return false; },
             [&](TStream& s) {
               auto* m = dynamic_cast<TMemoryStream*>(&s);
               if (!m) return;
               TStringStream out("xyz");
               out.SetPosition(1);
               m->SaveToStream(out);
               ASSERT_EQ(out.DataString(), "x" + model_.Bytes + std::string("yz").substr(std::min<size_t>(model_.Bytes.size(), 2)));
             });
        break;
      }
      default: {
        Both("Clear",
             [&] {
               model_.Bytes.clear();
               model_.Position = 0;
               return false;
             },
             [&](TStream& s) {
               if (auto* m = dynamic_cast<TMemoryStream*>(&s)) {
                 m->Clear();
               } else {
                 s.SetSize(0);
                 s.SetPosition(0);
               }
             });
        break;
      }
    }
  }

  std::mt19937 rng_;
  TStepLog log_;
  std::string fileName_;
  TStreamModel model_;
  std::vector<TNamed> streams_;
};

TEST(StreamsOperations, RandomOperationsMatchTheModel) {
  TempFolder folder("streams-run");
  ForEachSeed(60, [&](unsigned seed) {
    TStreamsRun run(seed, folder.Path());
    run.Run(200);
  });
}

}  // namespace
