/*
 * Tests the thread-local error object: an error set on one thread is invisible to another, and
 * GetErrorInfo hands it out once and then clears it. The tests also check that unset fields read
 * as null, that creation can be made to fail, and that TakeErrorDescription also clears the
 * object.
 */
#include "platform/com/error_info.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// Uses EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions returning
// void.
ComPtr<IErrorInfo> MakeError(const char16_t* description) {
  ComPtr<ICreateErrorInfo> create;
  EXPECT_EQ(CreateErrorInfo(create.Receive()), S_OK);
  create->SetDescription(description);
  create->SetSource(u"Nuvex.CDRipper.1");
  return create.As<IErrorInfo>();
}

// Catches an error object leaking across threads or surviving GetErrorInfo.
TEST(ErrorInfoTest, CurrentErrorIsPerThreadAndTakenOnce) {
  ASSERT_EQ(SetErrorInfo(0, MakeError(u"main").Get()), S_OK);
  std::thread other([] {
    ComPtr<IErrorInfo> none;
    // This thread has no error object, so S_FALSE comes back; its own SetErrorInfo must not
    // replace the main thread's.
    EXPECT_EQ(GetErrorInfo(0, none.Receive()), S_FALSE);
    EXPECT_FALSE(none);
    SetErrorInfo(0, MakeError(u"other").Get());
  });
  other.join();

  ComPtr<IErrorInfo> taken;
  ASSERT_EQ(GetErrorInfo(0, taken.Receive()), S_OK);
  vyn::Bstr description;
  EXPECT_EQ(taken->GetDescription(description.Receive()), S_OK);
  EXPECT_EQ(description.View(), u"main");
  vyn::Bstr source;
  taken->GetSource(source.Receive());
  EXPECT_EQ(source.View(), u"Nuvex.CDRipper.1");
  // Pre-filled with a non-null GUID, so reading GUID_NULL proves GetGUID wrote it.
  GUID guid = MakeGuid("11111111-1111-1111-1111-111111111111");
  taken->GetGUID(&guid);
  EXPECT_EQ(guid, GUID_NULL);

  ComPtr<IErrorInfo> again;
  EXPECT_EQ(GetErrorInfo(0, again.Receive()), S_FALSE);
}

TEST(ErrorInfoTest, UnsetFieldsReadAsNull) {
  ComPtr<ICreateErrorInfo> create;
  ASSERT_EQ(CreateErrorInfo(create.Receive()), S_OK);
  ComPtr<IErrorInfo> info = create.As<IErrorInfo>();
  vyn::Bstr text;
  EXPECT_EQ(info->GetSource(text.Receive()), S_OK);
  EXPECT_TRUE(text.IsNull());
  EXPECT_EQ(info->GetHelpFile(nullptr), E_POINTER);
}

TEST(ErrorInfoTest, CreationFailureCanBeForced) {
  vyn::SetCreateErrorInfoFailsForTesting(true);
  ComPtr<ICreateErrorInfo> create;
  EXPECT_EQ(CreateErrorInfo(create.Receive()), E_OUTOFMEMORY);
  // Clears the flag so later creations in the process succeed again.
  vyn::SetCreateErrorInfoFailsForTesting(false);
  EXPECT_EQ(CreateErrorInfo(create.Receive()), S_OK);
}

// Catches a stale error object answering for a later failure.
TEST(ErrorInfoTest, TakeErrorDescriptionTakesTheObject) {
  EXPECT_EQ(vyn::TakeErrorDescription(), u"");
  SetErrorInfo(0, MakeError(u"disc not ready").Get());
  EXPECT_EQ(vyn::TakeErrorDescription(), u"disc not ready");
  EXPECT_EQ(vyn::TakeErrorDescription(), u"");
}

}  // namespace
