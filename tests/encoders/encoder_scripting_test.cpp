// A scripting host drives a real encoder by name only: the type library's
// rows reach the encoder's members, bytes by reference included, and the
// tags through the tag interface's own IDispatch.
#include <gtest/gtest.h>

#include "tests/com_server/late_binding.h"
#include "tests/encoders/encoder_fixture.h"

namespace vyn::testing {
namespace {

// A scripting host's view of the FLAC encoder, reached only through IDispatch by member name once
// created. Settings, Open, Write and Close go through the encoder's own dispatch, and the title
// through the tag interface's separate dispatch. Write receives the PCM as a byte reference rather
// than an array. The file is then checked outside the component, by decoding it and by reading its
// tag with metaflac.
class EncoderScriptingTest : public EncoderTest {};

TEST_F(EncoderScriptingTest, AScriptEncodesATaggedFlacFileByName) {
  ComPtr<IVynAudioEncoder> encoder = Create(u"Nuvex.FlacEncoder");
  ASSERT_TRUE(encoder);
  IDispatch* script = encoder.Get();

  LateCall level;
  // The level goes as the string "8", so Invoke must coerce it to the method's numeric parameter.
  InvokeByName(script, u"SetOutputFormatVBR", DISPATCH_METHOD, Args(BstrVariant(u"8")), &level);
  EXPECT_EQ(level.hr, S_OK);
  LateCall extension;
  InvokeByName(script, u"AddExtension", DISPATCH_PROPERTYPUT, Args(Variant::FromBool(false)),
               &extension);
  EXPECT_EQ(extension.hr, S_OK);
  EXPECT_EQ(Get(script, u"AddExtension")->boolVal, VARIANT_FALSE);

  const std::string path = Path("scripted.flac");
  LateCall open;
  InvokeByName(script, u"Open", DISPATCH_METHOD,
               Args(BstrVariant(std::u16string(path.begin(), path.end()))), &open);
  ASSERT_EQ(open.hr, S_OK);

  ComPtr<IAudioTag> tag;
  ASSERT_EQ(encoder->QueryInterface(IAudioTag::kIid, tag.ReceiveVoid()), S_OK);
  LateCall title;
  InvokeByName(tag.Get(), u"Title", DISPATCH_PROPERTYPUT, Args(BstrVariant(u"Überall")), &title);
  EXPECT_EQ(title.hr, S_OK);
  Variant read_back = Get(tag.Get(), u"Title");
  ASSERT_EQ(read_back->vt, VT_BSTR);
  EXPECT_EQ(std::u16string(read_back->bstrVal), u"Überall");

  std::vector<BYTE> pcm = TestTone(44100, 2, 44100);
  // DISPPARAMS holds arguments last first: write_args[0] is the byte count, write_args[1] the byte
  // reference.
  VARIANT write_args[2];
  VariantInit(&write_args[0]);
  write_args[0].vt = VT_I4;
  write_args[0].lVal = static_cast<LONG>(pcm.size());
  VariantInit(&write_args[1]);
  write_args[1].vt = VT_UI1 | VT_BYREF;
  write_args[1].pbVal = pcm.data();
  DISPPARAMS write_params{write_args, nullptr, 2, 0};
  EXPECT_EQ(script->Invoke(DispidOf(script, u"Write"), IID_NULL, 0, DISPATCH_METHOD, &write_params,
                           nullptr, nullptr, nullptr),
            S_OK);
  LateCall close;
  InvokeByName(script, u"Close", DISPATCH_METHOD, {}, &close);
  ASSERT_EQ(close.hr, S_OK);

  // FLAC is lossless, so the decoded PCM must equal the input byte for byte.
  EXPECT_EQ(DecodeWithReferenceTool(path), pcm);
  CommandResult tags = RunCommand("metaflac --show-tag=TITLE " + Quoted(path));
  // The literal is split because "b" is a hex digit and would extend the \x9C escape. The expected
  // text is the UTF-8 form of the title.
  EXPECT_EQ(tags.output,
            "TITLE=\xC3\x9C"
            "berall\n");
}

}  // namespace
}  // namespace vyn::testing
