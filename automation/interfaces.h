// The control's automation interfaces as C++ abstract classes: the C++ face
// of its type library. Every interface is dual (IDispatch first); member
// order is vtable order and hosts built against this header depend on it.
#pragma once

#include "platform/com/dispatch.h"

struct IDrive;
struct ITrack;
struct ICDDBRecord;
struct IDrivesCollection;
struct ITracksCollection;
struct ICDDBRecordsCollection;

// The PCM format record an encoder is given (the control always passes
// 44,100 Hz, 2 channels, 16 bits). Field layout as the type library's
// WAVEFORMATEX record declares it.
struct WAVEFORMATEX {
  WORD wFormatTag;  // 1: PCM
  WORD nChannels;
  DWORD nSamplesPerSec;
  DWORD nAvgBytesPerSec;
  WORD nBlockAlign;
  WORD wBitsPerSample;
  WORD cbSize;  // extra format bytes after the record; 0 for PCM
};
inline constexpr WORD WAVE_FORMAT_PCM = 1;

// An external audio encoder, implemented outside the control (our own are
// in the encoder component). The control calls Open, SetInputFormatWFX,
// Write and Close, and fills IAudioTag; the rest is for hosts that set the
// output format and file policy before handing the encoder to the control.
struct IVynAudioEncoder : IDispatch {
  using Base = IDispatch;
  static constexpr IID kIid = MakeGuid("D71C4E28-9A05-4F63-8E1D-40B62F97A5C8");

  virtual HRESULT Open(BSTR szFilename) = 0;      // 1
  virtual HRESULT OpenHandle(LONG hSource) = 0;   // 2
  virtual HRESULT SetInputFormat(LONG nChannels,  // 3
                                 LONG nSamplesPerSec,
                                 LONG nBitsPerSample) = 0;
  virtual HRESULT SetInputFormatWFX(WAVEFORMATEX* pWfx) = 0;     // 4
  virtual HRESULT SetOutputFormatVBR(float fQuality) = 0;        // 5
  virtual HRESULT SetOutputFormatABR(LONG nAvgBitrate) = 0;      // 6
  virtual HRESULT SetOutputFormatCBR(LONG nBitrate) = 0;         // 7
  virtual HRESULT Write(BYTE* data, LONG Count) = 0;             // 8
  virtual HRESULT Close() = 0;                                   // 9
  virtual HRESULT get_Filename(BSTR* name) = 0;                  // 10
  virtual HRESULT put_Filename(BSTR name) = 0;                   // 10
  virtual HRESULT get_AddExtension(VARIANT_BOOL* value) = 0;     // 11
  virtual HRESULT put_AddExtension(VARIANT_BOOL value) = 0;      // 11
  virtual HRESULT get_TagData(BSTR* text) = 0;                   // 12
  virtual HRESULT put_TagData(BSTR text) = 0;                    // 12
  virtual HRESULT get_OverwritePrompt(VARIANT_BOOL* value) = 0;  // 13
  virtual HRESULT put_OverwritePrompt(VARIANT_BOOL value) = 0;   // 13

 protected:
  ~IVynAudioEncoder() = default;
};

// An encoder's tags: seven strings, each a property with a get and a put.
struct IAudioTag : IDispatch {
  using Base = IDispatch;
  static constexpr IID kIid = MakeGuid("1A8E5C73-B46F-4D02-A9C7-F3E0D258B16A");

  virtual HRESULT get_Title(BSTR* value) = 0;    // 1
  virtual HRESULT put_Title(BSTR value) = 0;     // 1
  virtual HRESULT get_Artist(BSTR* value) = 0;   // 2
  virtual HRESULT put_Artist(BSTR value) = 0;    // 2
  virtual HRESULT get_Album(BSTR* value) = 0;    // 3
  virtual HRESULT put_Album(BSTR value) = 0;     // 3
  virtual HRESULT get_Year(BSTR* value) = 0;     // 4
  virtual HRESULT put_Year(BSTR value) = 0;      // 4
  virtual HRESULT get_Genre(BSTR* value) = 0;    // 5
  virtual HRESULT put_Genre(BSTR value) = 0;     // 5
  virtual HRESULT get_TrackNo(BSTR* value) = 0;  // 6
  virtual HRESULT put_TrackNo(BSTR value) = 0;   // 6
  virtual HRESULT get_Comment(BSTR* value) = 0;  // 7
  virtual HRESULT put_Comment(BSTR value) = 0;   // 7

 protected:
  ~IAudioTag() = default;
};

// An encoder's outgoing interface, a dispinterface: OnError(ErrorMessage).
inline constexpr IID DIID__IVynAudioEncoderEvents =
    MakeGuid("A04C7E19-3B62-4D8F-9E17-62F0B83D4C21");
inline constexpr DISPID kDispidOnEncoderError = 1;

// The control's default interface. Dispids in comments.
struct IVynCDRipper : IDispatch {
  using Base = IDispatch;
  static constexpr IID kIid = MakeGuid("E1B46F83-5D27-4C9A-8B3E-97A0C41D2F68");

  virtual HRESULT get_Drives(IDrivesCollection** drives) = 0;     // 2
  virtual HRESULT CancelExtraction() = 0;                         // 3
  virtual HRESULT get_Encoder(IVynAudioEncoder** encoder) = 0;    // 4
  virtual HRESULT put_Encoder(IVynAudioEncoder* encoder) = 0;     // 4
  virtual HRESULT get_JitterCorrection(VARIANT_BOOL* value) = 0;  // 5
  virtual HRESULT put_JitterCorrection(VARIANT_BOOL value) = 0;   // 5
  virtual HRESULT RunQueue() = 0;                                 // 6
  virtual HRESULT ClearQueue() = 0;                               // 7
  virtual HRESULT GetDriveNumber(LONG* count) = 0;                // 8
  virtual HRESULT GetDrive(LONG dwNumber, IDrive** drive) = 0;    // 9
  virtual HRESULT get_OverwritePrompt(VARIANT_BOOL* value) = 0;   // 10
  virtual HRESULT put_OverwritePrompt(VARIANT_BOOL value) = 0;    // 10

 protected:
  ~IVynCDRipper() = default;
};

// How the control reads: the drive's read offset and the secure mode. The
// control answers it beside IVynCDRipper; dispids from 101. Neither is
// part of the control's saved state.
struct IVynRipperReading : IDispatch {
  using Base = IDispatch;
  static constexpr IID kIid = MakeGuid("5E8A3C17-D26B-4F90-B4E1-7C03A95D18E2");

  // Signed stereo samples, -5880..5880 (E_INVALIDARG outside); default 0.
  virtual HRESULT get_ReadOffset(LONG* samples) = 0;  // 101
  virtual HRESULT put_ReadOffset(LONG samples) = 0;   // 101
  // Every chunk read until two reads agree (up to 16 tries); default off.
  virtual HRESULT get_SecureMode(VARIANT_BOOL* value) = 0;  // 102
  virtual HRESULT put_SecureMode(VARIANT_BOOL value) = 0;   // 102

 protected:
  ~IVynRipperReading() = default;
};

// The event source, a dispinterface: events arrive through IDispatch::Invoke.
inline constexpr IID DIID__IVynCDRipperEvents = MakeGuid("C8152D6E-94A0-4F3B-B6C8-0D7E2A91F563");
inline constexpr DISPID kDispidOnProgress = 1;
inline constexpr DISPID kDispidOnExtractionStart = 2;
inline constexpr DISPID kDispidOnExtractionEnd = 3;
inline constexpr DISPID kDispidOnExtractionError = 4;
inline constexpr DISPID kDispidOnJitterDetected = 5;
inline constexpr DISPID kDispidOnDiskChanged = 6;

struct IDrive : IDispatch {
  using Base = IDispatch;
  static constexpr IID kIid = MakeGuid("4C97E0D1-62AB-4F18-9D05-B3F8127A6E9C");

  virtual HRESULT get_Name(BSTR* name) = 0;                                // 1
  virtual HRESULT get_Tracks(ITracksCollection** tracks) = 0;              // 2
  virtual HRESULT Refresh() = 0;                                           // 3
  virtual HRESULT get_HasAudioCD(VARIANT_BOOL* value) = 0;                 // 4
  virtual HRESULT GetTrackNumber(LONG* count) = 0;                         // 5
  virtual HRESULT GetTrack(LONG dwNumber, ITrack** track) = 0;             // 6
  virtual HRESULT get_CDDBRecords(ICDDBRecordsCollection** records) = 0;   // 7
  virtual HRESULT get_Duration(LONG* seconds) = 0;                         // 8
  virtual HRESULT OpenTray() = 0;                                          // 9
  virtual HRESULT LoadCDDBData() = 0;                                      // 10
  virtual HRESULT CloseTray() = 0;                                         // 11
  virtual HRESULT Eject() = 0;                                             // 12
  virtual HRESULT SetReadSpeed(LONG Speed) = 0;                            // 13
  virtual HRESULT GetCDDBRecordNumber(LONG* count) = 0;                    // 14
  virtual HRESULT GetCDDBRecord(LONG dwNumber, ICDDBRecord** record) = 0;  // 15
  virtual HRESULT get_IsMediaLoaded(VARIANT_BOOL* value) = 0;              // 16
  virtual HRESULT get_AutoRefresh(VARIANT_BOOL* value) = 0;                // 17
  virtual HRESULT put_AutoRefresh(VARIANT_BOOL value) = 0;                 // 17

 protected:
  ~IDrive() = default;
};

// The disc's layout as the drive's stored table holds it: what cue sheets,
// disc identifiers and verification need beyond the track objects. Entries
// are numbered from 1 and include the lead-out. The drive answers it beside
// IDrive; its dispids start at 101 so one IDispatch can serve both.
struct IDiscLayout : IDispatch {
  using Base = IDispatch;
  static constexpr IID kIid = MakeGuid("9A3F6C21-47D8-4B5E-8C02-D61E7B94A3F5");

  virtual HRESULT get_EntryCount(LONG* count) = 0;                      // 101
  virtual HRESULT EntryTrackNumber(LONG nEntry, LONG* number) = 0;      // 102
  virtual HRESULT EntryAdrControl(LONG nEntry, LONG* adr_control) = 0;  // 103
  virtual HRESULT EntryStartAddress(LONG nEntry, LONG* lba) = 0;        // 104
  virtual HRESULT get_CddbDiscId(BSTR* disc_id) = 0;                    // 105
  virtual HRESULT get_CddbQueryCommand(BSTR* command) = 0;              // 106
  // The disc's AccurateRip identifiers: the audio tracks counted (a data
  // track is not counted, but on a disc with a later data session the sums
  // end with the disc's own lead-out after it, as that database does), and
  // the two sums of the track offsets.
  virtual HRESULT get_AccurateRipTrackCount(LONG* count) = 0;  // 107
  virtual HRESULT get_AccurateRipId1(LONG* id) = 0;            // 108
  virtual HRESULT get_AccurateRipId2(LONG* id) = 0;            // 109

 protected:
  ~IDiscLayout() = default;
};

struct ITrack : IDispatch {
  using Base = IDispatch;
  static constexpr IID kIid = MakeGuid("38A6C1E2-F0B9-4D57-A14E-6D2905B8C73F");

  virtual HRESULT get_Duration(LONG* seconds) = 0;                                     // 1
  virtual HRESULT get_Size(LONG* bytes) = 0;                                           // 2
  virtual HRESULT get_IsAudio(VARIANT_BOOL* value) = 0;                                // 3
  virtual HRESULT ExtractToWav(BSTR szFilename) = 0;                                   // 4
  virtual HRESULT ExtractToEncoder(BSTR szFilename, VARIANT_BOOL bWriteTag) = 0;       // 5
  virtual HRESULT QueueExtractToWav(BSTR szFilename) = 0;                              // 6
  virtual HRESULT QueueExtractToEncoder(BSTR szFilename, VARIANT_BOOL bWriteTag) = 0;  // 7
  virtual HRESULT GenerateFilename(BSTR szTemplate, BSTR* szFilename) = 0;             // 8

 protected:
  ~ITrack() = default;
};

// What the last extraction of a track delivered, filled as the bytes flow
// (through a WAV file or an encoder alike). The track answers it beside
// ITrack; its dispids start at 101 so one IDispatch can serve both.
// Checksums are 32-bit values carried in a LONG (bit pattern unchanged).
struct ITrackResult : IDispatch {
  using Base = IDispatch;
  static constexpr IID kIid = MakeGuid("C7D2E941-3F6A-4B18-A05C-8E19B47D2F63");

  // 101: extracted since the disc came, and not being read again now (a
  // new extraction of the track drops the earlier result when it starts
  // reading, and its own is there soon after its OnExtractionEnd); 102:
  // every sector delivered and not cancelled.
  virtual HRESULT get_HasResult(VARIANT_BOOL* value) = 0;
  virtual HRESULT get_ResultComplete(VARIANT_BOOL* value) = 0;
  // 103: CRC-32 of the delivered PCM; 104, 105: AccurateRip v1 and v2.
  virtual HRESULT get_Crc32(LONG* crc) = 0;
  virtual HRESULT get_AccurateRipV1(LONG* checksum) = 0;
  virtual HRESULT get_AccurateRipV2(LONG* checksum) = 0;
  // 106: the largest |sample|, 0..32768.
  virtual HRESULT get_Peak(LONG* level) = 0;
  // 107, 108: the sectors that stayed unreadable (their LBAs, nIndex from 0).
  virtual HRESULT get_UnreadableCount(LONG* count) = 0;
  virtual HRESULT UnreadableSector(LONG nIndex, LONG* lba) = 0;
  // 109: chunks whose overlap was not found; 110: sector reads beyond the first.
  virtual HRESULT get_JitterMisses(LONG* count) = 0;
  virtual HRESULT get_ReReads(LONG* count) = 0;
  // 111, 112: how it was read.
  virtual HRESULT get_ResultReadOffset(LONG* samples) = 0;
  virtual HRESULT get_ResultSecure(VARIANT_BOOL* value) = 0;
  // 113, 114: the sectors read again and then delivered right (their LBAs,
  // nIndex from 0); never one that stayed unreadable.
  virtual HRESULT get_RecoveredCount(LONG* count) = 0;
  virtual HRESULT RecoveredSector(LONG nIndex, LONG* lba) = 0;

 protected:
  ~ITrackResult() = default;
};

struct ICDDBRecord : IDispatch {
  using Base = IDispatch;
  static constexpr IID kIid = MakeGuid("B5F03A96-48D1-4C2E-97B6-E8C1504A3D72");

  virtual HRESULT get_Description(BSTR* description) = 0;  // 1
  virtual HRESULT SetActive() = 0;                         // 2
  virtual HRESULT get_RawData(BSTR* text) = 0;             // 3

 protected:
  ~ICDDBRecord() = default;
};

// The three collections differ only in their element interface.
template <class Element>
struct ICollectionOf : IDispatch {
  using Base = IDispatch;
  using ElementInterface = Element;

  virtual HRESULT get__NewEnum(IUnknown** enumerator) = 0;   // dispid -4
  virtual HRESULT get_Item(LONG Index, Element** item) = 0;  // dispid 0
  virtual HRESULT get_Count(LONG* count) = 0;                // dispid 1

 protected:
  ~ICollectionOf() = default;
};

struct IDrivesCollection : ICollectionOf<IDrive> {
  using Base = IDispatch;
  static constexpr IID kIid = MakeGuid("0F6A2B95-D81C-4E47-A3B2-58C9E70D146B");

 protected:
  ~IDrivesCollection() = default;
};

struct ITracksCollection : ICollectionOf<ITrack> {
  using Base = IDispatch;
  static constexpr IID kIid = MakeGuid("92D0F5A7-1E4C-4B83-86A9-2C7B05E3D914");

 protected:
  ~ITracksCollection() = default;
};

struct ICDDBRecordsCollection : ICollectionOf<ICDDBRecord> {
  using Base = IDispatch;
  static constexpr IID kIid = MakeGuid("6E2B8D04-A7C3-4E91-B58F-1A40D96C27E5");

 protected:
  ~ICDDBRecordsCollection() = default;
};
