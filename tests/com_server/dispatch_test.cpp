// Late binding served from the type library, on a stand-in control whose
// members record what reached them.
#include <gtest/gtest.h>

#include "automation/class_ids.h"
#include "automation/dual_object.h"
#include "automation/error_reporting.h"
#include "automation/interfaces.h"
#include "control/server_registration.h"
#include "platform/com/error_info.h"
#include "tests/com_server/late_binding.h"
#include "tests/platform/com/dispatch_stub.h"
#include "tests/platform/win/registry_test_env.h"
#include "tests/support/encoder_stub.h"

namespace vyn::testing {
namespace {

class FakeEncoder final : public EncoderStub<FakeEncoder> {};
class NotAnEncoder final : public DispatchStub<NotAnEncoder, IDispatch> {};

// Home thread: the test's.
class FakeRipper final : public DualObject<FakeRipper, IVynCDRipper> {
 public:
  // Fails with a bare E_FAIL and no error text, so the plain-failure test can see how the dispatch
  // layer passes on an unexplained failure, with and without an EXCEPINFO.
  HRESULT get_Drives(IDrivesCollection**) override { return E_FAIL; }
  // ReportError attaches a message text and this class as source; the error test expects both to
  // reach the host's EXCEPINFO under DISP_E_EXCEPTION.
  HRESULT CancelExtraction() override {
    return ReportError(CLSID_VynCDRipper, Message::kExtractionInProgress);
  }
  HRESULT get_Encoder(IVynAudioEncoder** out) override { return encoder_.CopyTo(out); }
  // Only reached when the argument could be queried for IVynAudioEncoder; the InterfaceArgument
  // test checks that the stored pointer is the encoder's own interface.
  HRESULT put_Encoder(IVynAudioEncoder* encoder) override {
    encoder_ = ComPtr<IVynAudioEncoder>(encoder);
    return S_OK;
  }
  HRESULT get_JitterCorrection(VARIANT_BOOL* out) override {
    *out = jitter_;
    return S_OK;
  }
  // The put test sends VT_I4 1 and expects VARIANT_TRUE here, so the value has already been
  // coerced to VARIANT_BOOL by the dispatch layer.
  HRESULT put_JitterCorrection(VARIANT_BOOL value) override {
    jitter_ = value;
    return S_OK;
  }
  HRESULT RunQueue() override { return S_FALSE; }
  HRESULT ClearQueue() override { return S_OK; }
  // Fixed count, read back through Get to show that a parameterless method's result comes back to
  // the caller.
  HRESULT GetDriveNumber(LONG* count) override {
    *count = 7;
    return S_OK;
  }
  // Records the number it was given so the tests can see which value arrived; a null drive makes
  // the result an empty VT_DISPATCH.
  HRESULT GetDrive(LONG number, IDrive** drive) override {
    drive_asked_ = number;
    *drive = nullptr;
    return S_OK;
  }
  HRESULT get_OverwritePrompt(VARIANT_BOOL* out) override {
    *out = 1;
    return S_OK;
  }
  HRESULT put_OverwritePrompt(VARIANT_BOOL) override { return S_OK; }

  // Fields are public so the tests can inspect what the members stored; drive_asked_ stays 0 until
  // GetDrive is called, which MalformedCallsAreRefused relies on.
  VARIANT_BOOL jitter_ = 0;
  LONG drive_asked_ = 0;
  ComPtr<IVynAudioEncoder> encoder_;

 protected:
  // A protected destructor stops deletion or stack use from outside, so instances live only behind
  // the ComPtr returned by Create.
  ~FakeRipper() override = default;
};

// Each test gets a fresh ripper, so every recorded field starts at its default.
class DispatchTest : public ::testing::Test {
 protected:
  ComPtr<FakeRipper> ripper_ = FakeRipper::Create();
  // Converting through IVynCDRipper selects the IDispatch that this interface inherits, the one
  // served from the ripper's type information.
  IDispatch* dispatch() { return static_cast<IVynCDRipper*>(ripper_.Get()); }
};

// Hosts spell names in any case, and may ask for parameter ids too.
TEST_F(DispatchTest, NamesAreFoundCaseInsensitivelyWithTheirParameters) {
  // The first name is the member and the rest are its parameters; GetDrive gets dispid 9, and its
  // parameter, spelled in another case, gets its position 0.
  std::u16string member = u"getdrive", param = u"DWNUMBER";
  OLECHAR* names[] = {member.data(), param.data()};
  DISPID ids[2] = {};
  EXPECT_EQ(dispatch()->GetIDsOfNames(IID_NULL, names, 2, 0, ids), S_OK);
  EXPECT_EQ(ids[0], 9);
  EXPECT_EQ(ids[1], 0);

  // An unknown member makes the call fail and writes DISPID_UNKNOWN into its slot.
  std::u16string unknown = u"NoSuchMember";
  OLECHAR* bad[] = {unknown.data()};
  DISPID id = 0;
  EXPECT_EQ(dispatch()->GetIDsOfNames(IID_NULL, bad, 1, 0, &id), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(id, DISPID_UNKNOWN);

  // The member's id is still filled in; only the unknown parameter gets DISPID_UNKNOWN, and the
  // whole call reports DISP_E_UNKNOWNNAME.
  std::u16string bad_param = u"nope";
  OLECHAR* half[] = {member.data(), bad_param.data()};
  EXPECT_EQ(dispatch()->GetIDsOfNames(IID_NULL, half, 2, 0, ids), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(ids[0], 9);
  EXPECT_EQ(ids[1], DISPID_UNKNOWN);
  // Any riid other than IID_NULL is refused before names are looked up.
  EXPECT_EQ(dispatch()->GetIDsOfNames(IDispatch::kIid, names, 1, 0, ids), DISP_E_UNKNOWNINTERFACE);
}

// A put must reach the put member with the coerced value, and a read the get.
TEST_F(DispatchTest, PropertyPutCoercesAndGetReadsBack) {
  LateCall put;
  std::vector<Variant> value;
  value.push_back(Variant::FromLong(1));
  // The value goes in as a long 1 and must reach put_JitterCorrection as VARIANT_TRUE.
  InvokeByName(dispatch(), u"JitterCorrection", DISPATCH_PROPERTYPUT, std::move(value), &put);
  ASSERT_EQ(put.hr, S_OK);
  EXPECT_EQ(ripper_->jitter_, VARIANT_TRUE);
  Variant read = Get(dispatch(), u"jittercorrection");
  EXPECT_EQ(read->vt, VT_BOOL);
  EXPECT_EQ(read->boolVal, VARIANT_TRUE);
}

// Arguments come last-first and by reference; a wrong order or a missed
// dereference passes the wrong number.
TEST_F(DispatchTest, MethodTakesByRefArgumentCoercedFromText) {
  // A BSTR "3" passed by reference: the layer must follow pbstrVal and coerce the text to the LONG
  // 3.
  BSTR text = SysAllocString(u"3");
  VARIANT by_ref;
  VariantInit(&by_ref);
  by_ref.vt = VT_BSTR | VT_BYREF;
  by_ref.pbstrVal = &text;
  // DISPPARAMS fields are argument array, named-argument ids, argument count, named count.
  DISPPARAMS params{&by_ref, nullptr, 1, 0};
  Variant result;
  EXPECT_EQ(
      dispatch()->Invoke(9, IID_NULL, 0, DISPATCH_METHOD, &params, result.get(), nullptr, nullptr),
      S_OK);
  EXPECT_EQ(ripper_->drive_asked_, 3);
  EXPECT_EQ(result->vt, VT_DISPATCH);
  EXPECT_EQ(result->pdispVal, nullptr);
  // The string stays the caller's, so the test frees it after the call.
  SysFreeString(text);
  EXPECT_EQ(Get(dispatch(), u"GetDriveNumber")->lVal, 7);
}

// An interface argument is queried for the parameter's interface; an
// object without it is refused instead of being passed on as the wrong type.
TEST_F(DispatchTest, InterfaceArgumentIsQueriedForItsInterface) {
  auto encoder = FakeEncoder::Create();
  LateCall good;
  std::vector<Variant> args;
  // Passed as a plain VT_DISPATCH; the layer must query it for IVynAudioEncoder before calling
  // put_Encoder.
  args.push_back(Variant::FromDispatch(encoder.Get()));
  InvokeByName(dispatch(), u"Encoder", DISPATCH_PROPERTYPUTREF, std::move(args), &good);
  EXPECT_EQ(good.hr, S_OK);
  EXPECT_EQ(ripper_->encoder_.Get(), static_cast<IVynAudioEncoder*>(encoder.Get()));

  auto stranger = NotAnEncoder::Create();
  LateCall bad;
  std::vector<Variant> wrong;
  wrong.push_back(Variant::FromDispatch(stranger.Get()));
  // NotAnEncoder offers only IDispatch, so the query fails and argument 0 is named as the
  // mismatch.
  InvokeByName(dispatch(), u"Encoder", DISPATCH_PROPERTYPUT, std::move(wrong), &bad);
  EXPECT_EQ(bad.hr, DISP_E_TYPEMISMATCH);
  EXPECT_EQ(bad.arg_error, 0u);
}

// Each malformed call gets its own dispatch error, never a call of the member.
TEST_F(DispatchTest, MalformedCallsAreRefused) {
  // The named-argument id a property put uses to mark its value.
  DISPID put_name = DISPID_PROPERTYPUT;
  struct Case {
    const char* what;
    DISPID id;
    WORD flags;
    std::vector<LONG> args;  // declaration order
    bool named_put;
    HRESULT expected;
    UINT arg_error;
  };
  // arg_error stays ~0u in every case, because none of these errors is blamed on a particular
  // argument.
  const Case kCases[] = {
      {"unknown dispid", 99, DISPATCH_METHOD, {}, false, DISP_E_MEMBERNOTFOUND, ~0u},
      {"property read as method only", 5, DISPATCH_METHOD, {}, false, DISP_E_MEMBERNOTFOUND, ~0u},
      {"method read as property", 9, DISPATCH_PROPERTYGET, {1}, false, DISP_E_MEMBERNOTFOUND, ~0u},
      {"too few arguments", 9, DISPATCH_METHOD, {}, false, DISP_E_BADPARAMCOUNT, ~0u},
      {"too many arguments", 8, DISPATCH_METHOD, {1}, false, DISP_E_BADPARAMCOUNT, ~0u},
      {"put without its named value",
       5,
       DISPATCH_PROPERTYPUT,
       {1},
       false,
       DISP_E_PARAMNOTOPTIONAL,
       ~0u},
      {"put of a read-only property",
       2,
       DISPATCH_PROPERTYPUT,
       {1},
       true,
       DISP_E_MEMBERNOTFOUND,
       ~0u},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    std::vector<VARIANT> args;
    // Reversed, since DISPPARAMS holds the last declared argument first.
    for (auto it = c.args.rbegin(); it != c.args.rend(); ++it)
      args.push_back(*Variant::FromLong(*it).get());
    // With named_put, the single argument is marked as the put's value through put_name.
    DISPPARAMS params{args.data(), c.named_put ? &put_name : nullptr,
                      static_cast<UINT>(args.size()), c.named_put ? 1u : 0u};
    UINT arg_error = ~0u;
    EXPECT_EQ(dispatch()->Invoke(c.id, IID_NULL, 0, c.flags, &params, nullptr, nullptr, &arg_error),
              c.expected);
    EXPECT_EQ(arg_error, c.arg_error);
  }
  // Still 0, so GetDrive (dispid 9) was never called by any refused case.
  EXPECT_EQ(ripper_->drive_asked_, 0);
}

// A value that cannot become the parameter's type names its position.
TEST_F(DispatchTest, UncoercibleArgumentIsReportedWithItsIndex) {
  struct Case {
    Variant value;
    HRESULT expected;
  };
  // "three" cannot become a LONG; the second case becomes a double 1e12, far above LONG's maximum
  // of 2147483647, so coercion reports DISP_E_OVERFLOW instead.
  Case cases[] = {{BstrVariant(u"three"), DISP_E_TYPEMISMATCH}, {Variant(), S_OK}};
  cases[1].value->vt = VT_R8;
  cases[1].value->dblVal = 1e12;
  cases[1].expected = DISP_E_OVERFLOW;
  for (Case& c : cases) {
    DISPPARAMS params{c.value.get(), nullptr, 1, 0};
    UINT arg_error = ~0u;
    EXPECT_EQ(
        dispatch()->Invoke(9, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, &arg_error),
        c.expected);
    // Each case has a single argument, so index 0 is the one named.
    EXPECT_EQ(arg_error, 0u);
  }
}

// A member's failure without a text still reaches a host that gives no
// EXCEPINFO as the member's own HRESULT.
TEST_F(DispatchTest, PlainFailureWithoutExcepinfoIsTheMembersResult) {
  // With no EXCEPINFO given, the member's own E_FAIL is returned unchanged.
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  Variant result;
  EXPECT_EQ(dispatch()->Invoke(2, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, result.get(), nullptr,
                               nullptr),
            E_FAIL);
  // When InvokeByName supplies an EXCEPINFO, the failure arrives as DISP_E_EXCEPTION with E_FAIL
  // as scode and no description, since the member set no text.
  LateCall call;
  InvokeByName(dispatch(), u"Drives", DISPATCH_PROPERTYGET, {}, &call);
  EXPECT_EQ(call.hr, DISP_E_EXCEPTION);
  EXPECT_EQ(call.exception.scode, E_FAIL);
  EXPECT_EQ(call.exception.bstrDescription, nullptr);
}

class DispatchErrorTest : public RegistryTest {};

// The host must see the text and the source of the member's error object.
TEST_F(DispatchErrorTest, FailureWithTextFillsExcepinfoWithTextAndSource) {
  // The server's registry entries are written before the call; the test then expects the ProgID as
  // the error's source.
  ASSERT_EQ(WriteServerEntries("/opt/vyn/libvynctl.so"), S_OK);
  auto ripper = FakeRipper::Create();
  LateCall call;
  InvokeByName(static_cast<IVynCDRipper*>(ripper.Get()), u"CancelExtraction", DISPATCH_METHOD, {},
               &call);
  EXPECT_EQ(call.hr, DISP_E_EXCEPTION);
  EXPECT_EQ(call.exception.scode, DISP_E_EXCEPTION);
  ASSERT_NE(call.exception.bstrDescription, nullptr);
  EXPECT_EQ(std::u16string(call.exception.bstrDescription), u"Extraction is already in progress.");
  ASSERT_NE(call.exception.bstrSource, nullptr);
  EXPECT_EQ(std::u16string(call.exception.bstrSource), u"Nuvex.CDRipper.1");
  // The error object went to the host's EXCEPINFO, not left behind.
  ComPtr<IErrorInfo> left;
  // GetErrorInfo returns S_FALSE when the thread holds no error object, which shows the layer took
  // the object out while filling EXCEPINFO.
  EXPECT_EQ(GetErrorInfo(0, left.Receive()), S_FALSE);
}

// An encoder served by the generic IDispatch, as an encoder component
// builds one; it writes down what reached each member.
class ScriptableEncoder final : public DualObject<ScriptableEncoder, IVynAudioEncoder, IAudioTag> {
 public:
  // Every member logs its call and arguments through Note, so the test compares the last entry
  // with what it sent.
  HRESULT Open(BSTR name) override { return Note("Open " + Narrow(name)); }
  HRESULT OpenHandle(LONG handle) override { return Note("OpenHandle " + std::to_string(handle)); }
  HRESULT SetInputFormat(LONG channels, LONG rate, LONG bits) override {
    return Note("SetInputFormat " + std::to_string(channels) + " " + std::to_string(rate) + " " +
                std::to_string(bits));
  }
  // Copies the record, so the test can read the caller's WAVEFORMATEX fields afterwards.
  HRESULT SetInputFormatWFX(WAVEFORMATEX* format) override {
    if (!format)
      return E_POINTER;
    format_ = *format;
    return Note("SetInputFormatWFX");
  }
  // std::to_string of a float prints six decimals, so 0.5 is logged as "0.500000".
  HRESULT SetOutputFormatVBR(float quality) override {
    return Note("SetOutputFormatVBR " + std::to_string(quality));
  }
  HRESULT SetOutputFormatABR(LONG rate) override {
    return Note("SetOutputFormatABR " + std::to_string(rate));
  }
  HRESULT SetOutputFormatCBR(LONG rate) override {
    return Note("SetOutputFormatCBR " + std::to_string(rate));
  }
  // Copies exactly count bytes; the test passes 4 for a five-byte block, so only the first four
  // are stored.
  HRESULT Write(BYTE* data, LONG count) override {
    if (!data || count < 0)
      return E_INVALIDARG;
    written_.assign(data, data + count);
    return Note("Write");
  }
  HRESULT Close() override { return Note("Close"); }
  HRESULT get_Filename(BSTR* out) override { return Text(filename_, out); }
  HRESULT put_Filename(BSTR value) override { return Store(value, &filename_); }
  HRESULT get_AddExtension(VARIANT_BOOL* out) override { return Flag(add_extension_, out); }
  HRESULT put_AddExtension(VARIANT_BOOL value) override { return Store(value, &add_extension_); }
  HRESULT get_TagData(BSTR* out) override { return Text(tag_data_, out); }
  HRESULT put_TagData(BSTR value) override { return Store(value, &tag_data_); }
  HRESULT get_OverwritePrompt(VARIANT_BOOL* out) override { return Flag(overwrite_, out); }
  HRESULT put_OverwritePrompt(VARIANT_BOOL value) override { return Store(value, &overwrite_); }

  // Title is stored for a read-back without a log entry, while the other tags only log their name;
  // this lets the test tell which member a put reached.
  HRESULT get_Title(BSTR* out) override { return Text(title_, out); }
  HRESULT put_Title(BSTR value) override { return Store(value, &title_); }
  HRESULT get_Artist(BSTR* out) override { return Text(u"", out); }
  HRESULT put_Artist(BSTR) override { return Note("Artist"); }
  HRESULT get_Album(BSTR* out) override { return Text(u"", out); }
  HRESULT put_Album(BSTR) override { return Note("Album"); }
  HRESULT get_Year(BSTR* out) override { return Text(u"", out); }
  HRESULT put_Year(BSTR) override { return Note("Year"); }
  HRESULT get_Genre(BSTR* out) override { return Text(u"", out); }
  HRESULT put_Genre(BSTR) override { return Note("Genre"); }
  HRESULT get_TrackNo(BSTR* out) override { return Text(u"", out); }
  HRESULT put_TrackNo(BSTR) override { return Note("TrackNo"); }
  HRESULT get_Comment(BSTR* out) override { return Text(u"", out); }
  HRESULT put_Comment(BSTR) override { return Note("Comment"); }

  std::vector<std::string> calls_;
  std::vector<BYTE> written_;
  WAVEFORMATEX format_{};
  std::u16string filename_, tag_data_, title_;
  VARIANT_BOOL add_extension_ = 0, overwrite_ = 0;

 protected:
  ~ScriptableEncoder() override = default;

 private:
  // A null BSTR gives an empty string; each UTF-16 unit is cut to a char, which keeps only ASCII
  // intact and is enough for the log.
  static std::string Narrow(BSTR text) {
    return text ? std::string(text, text + SysStringLen(text)) : std::string();
  }
  HRESULT Note(std::string call) {
    calls_.push_back(std::move(call));
    return S_OK;
  }
  // Allocates a new BSTR that the caller owns and must free.
  static HRESULT Text(std::u16string_view value, BSTR* out) {
    *out = SysAllocStringLen(value.data(), static_cast<UINT>(value.size()));
    return S_OK;
  }
  static HRESULT Flag(VARIANT_BOOL value, VARIANT_BOOL* out) {
    *out = value;
    return S_OK;
  }
  // A null BSTR is stored as an empty string.
  static HRESULT Store(BSTR value, std::u16string* field) {
    *field = value ? std::u16string(value, SysStringLen(value)) : std::u16string();
    return S_OK;
  }
  static HRESULT Store(VARIANT_BOOL value, VARIANT_BOOL* field) {
    *field = value;
    return S_OK;
  }
};

// Catches encoder members a scripting host cannot reach, a block of bytes
// or a format record that does not arrive as the caller's own, and a
// by-reference argument of the wrong type passed on instead of refused.
TEST(EncoderDispatchTest, AScriptDrivesAnEncoderThroughLateBinding) {
  auto encoder = ScriptableEncoder::Create();
  // The IDispatch inherited through IVynAudioEncoder serves only the encoder's members; the tags
  // are looked up further below through IAudioTag.
  IDispatch* dispatch = static_cast<IVynAudioEncoder*>(encoder.Get());

  LateCall open;
  InvokeByName(dispatch, u"Open", DISPATCH_METHOD, Args(BstrVariant(u"out.flac")), &open);
  EXPECT_EQ(open.hr, S_OK);

  // Fields in declaration order: format tag 1, 2 channels, 44100 Hz, 176400 bytes per second
  // (44100 × 4), block align 4, 16 bits, cbSize 0.
  WAVEFORMATEX format{1, 2, 44100, 176400, 4, 16, 0};
  VARIANT record;
  VariantInit(&record);
  // The record is passed by pointer, so SetInputFormatWFX must receive the caller's struct itself.
  record.vt = tlb::kRecordType | VT_BYREF;
  record.byref = &format;
  DISPPARAMS format_params{&record, nullptr, 1, 0};
  EXPECT_EQ(dispatch->Invoke(DispidOf(dispatch, u"SetInputFormatWFX"), IID_NULL, 0, DISPATCH_METHOD,
                             &format_params, nullptr, nullptr, nullptr),
            S_OK);
  EXPECT_EQ(encoder->format_.nSamplesPerSec, 44100u);
  EXPECT_EQ(encoder->format_.nAvgBytesPerSec, 176400u);
  EXPECT_EQ(encoder->format_.wBitsPerSample, 16);

  // Write(data, Count): arguments arrive last first.
  std::vector<BYTE> block{1, 2, 3, 250, 251};
  // Index 0 holds Count, the last parameter, and index 1 holds the data pointer.
  VARIANT write_args[2];
  VariantInit(&write_args[0]);
  write_args[0].vt = VT_I4;
  write_args[0].lVal = 4;
  VariantInit(&write_args[1]);
  write_args[1].vt = VT_UI1 | VT_BYREF;
  write_args[1].pbVal = block.data();
  DISPPARAMS write_params{write_args, nullptr, 2, 0};
  const DISPID write = DispidOf(dispatch, u"Write");
  EXPECT_EQ(dispatch->Invoke(write, IID_NULL, 0, DISPATCH_METHOD, &write_params, nullptr, nullptr,
                             nullptr),
            S_OK);
  EXPECT_EQ(encoder->written_, (std::vector<BYTE>{1, 2, 3, 250}));

  // A number where the block belongs is refused, with the argument's index.
  write_args[1].vt = VT_I4;
  write_args[1].lVal = 1;
  UINT arg_error = ~0u;
  EXPECT_EQ(dispatch->Invoke(write, IID_NULL, 0, DISPATCH_METHOD, &write_params, nullptr, nullptr,
                             &arg_error),
            DISP_E_TYPEMISMATCH);
  EXPECT_EQ(arg_error, 1u);

  // The remaining members and properties, the tag interface's included.
  struct Call {
    const char16_t* name;
    std::vector<Variant> args;
    const char* noted;
  };
  std::vector<Call> calls;
  calls.push_back({u"OpenHandle", Args(Variant::FromLong(5)), "OpenHandle 5"});
  calls.push_back({u"SetInputFormat",
                   Args(Variant::FromLong(2), Variant::FromLong(44100), Variant::FromLong(16)),
                   "SetInputFormat 2 44100 16"});
  // The text "0.5" must be coerced to the float parameter.
  calls.push_back(
      {u"SetOutputFormatVBR", Args(BstrVariant(u"0.5")), "SetOutputFormatVBR 0.500000"});
  calls.push_back({u"SetOutputFormatABR", Args(Variant::FromLong(192)), "SetOutputFormatABR 192"});
  calls.push_back({u"SetOutputFormatCBR", Args(Variant::FromLong(320)), "SetOutputFormatCBR 320"});
  calls.push_back({u"Close", {}, "Close"});
  for (Call& call : calls) {
    LateCall done;
    InvokeByName(dispatch, call.name, DISPATCH_METHOD, std::move(call.args), &done);
    EXPECT_EQ(done.hr, S_OK) << call.noted;
    EXPECT_EQ(encoder->calls_.back(), call.noted);
  }
  // Text properties must read back what was put.
  for (const char16_t* property : {u"Filename", u"TagData"}) {
    LateCall put;
    InvokeByName(dispatch, property, DISPATCH_PROPERTYPUT, Args(BstrVariant(u"x.ogg")), &put);
    EXPECT_EQ(put.hr, S_OK);
    EXPECT_EQ(std::u16string(Get(dispatch, property)->bstrVal), u"x.ogg");
  }
  // Boolean properties must read back VARIANT_TRUE after a put of true.
  for (const char16_t* property : {u"AddExtension", u"OverwritePrompt"}) {
    LateCall put;
    InvokeByName(dispatch, property, DISPATCH_PROPERTYPUT, Args(Variant::FromBool(true)), &put);
    EXPECT_EQ(put.hr, S_OK);
    EXPECT_EQ(Get(dispatch, property)->boolVal, VARIANT_TRUE);
  }
  // The tags share dispids with the encoder's own members: the object's
  // IDispatch does not offer them, the tag interface's IDispatch does.
  std::u16string title = u"Title";
  OLECHAR* title_name[] = {title.data()};
  DISPID title_id = 0;
  // Title is unknown to the encoder's IDispatch, since its dispid would collide with an encoder
  // member's.
  EXPECT_EQ(dispatch->GetIDsOfNames(IID_NULL, title_name, 1, 0, &title_id), DISP_E_UNKNOWNNAME);
  ComPtr<IAudioTag> tags;
  // QueryInterface returns IAudioTag, whose IDispatch resolves names from the tag interface.
  ASSERT_EQ(encoder->QueryInterface(IAudioTag::kIid, tags.ReceiveVoid()), S_OK);
  LateCall put_title;
  InvokeByName(tags.Get(), u"Title", DISPATCH_PROPERTYPUT, Args(BstrVariant(u"Blue")), &put_title);
  EXPECT_EQ(put_title.hr, S_OK);
  EXPECT_EQ(std::u16string(Get(tags.Get(), u"Title")->bstrVal), u"Blue");
  // put_Title logs nothing, so the last entry is still "Close" unless the put reached another
  // member.
  EXPECT_EQ(encoder->calls_.back(), "Close") << "a tag reached another member";
  for (const char16_t* tag : {u"Artist", u"Album", u"Year", u"Genre", u"TrackNo", u"Comment"}) {
    LateCall put;
    InvokeByName(tags.Get(), tag, DISPATCH_PROPERTYPUT, Args(BstrVariant(u"v")), &put);
    EXPECT_EQ(put.hr, S_OK);
    // The tag name is narrowed unit by unit to compare with the name its put logs.
    EXPECT_EQ(encoder->calls_.back(),
              std::string(tag, tag + std::char_traits<char16_t>::length(tag)));
  }
}

}  // namespace
}  // namespace vyn::testing
