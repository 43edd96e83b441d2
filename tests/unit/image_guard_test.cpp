// Damaged pictures that once corrupted memory or asked for gigabytes inside
// the decoder fail with a result code before it sees them; sound pictures of
// every kind still load.
#include <gtest/gtest.h>

#include <stb_image_write.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/d3dx_texture.h"
#include "platform/recording_device.h"
#include "tests/support/png_writer.h"

using namespace platform;

namespace {

// Gives each test a recording device whose adapter reports textures of at most 1024 by 1024, so
// the loads run without a graphics card. The pictures that must load are all far smaller than that
// limit.
class PictureGuard : public ::testing::Test {
 protected:
  void SetUp() override {
    D3DPRESENT_PARAMETERS pp;
    pp.Windowed = true;
    FakeAdapter adapter;
    adapter.caps.MaxTextureWidth = adapter.caps.MaxTextureHeight = 1024;
    d3d_ = std::make_unique<RecordingDirect3D>(std::vector<FakeAdapter>{adapter});
    ASSERT_EQ(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, pp, device_), D3D_OK);
  }
  HRESULT Load(std::span<const std::byte> bytes, TexturePtr& tex, D3DXIMAGE_INFO* info = nullptr) {
    return D3DXCreateTextureFromFileInMemoryEx(*device_, bytes, 0, 0, info, tex);
  }
  // Members are destroyed in reverse order, so the device goes before the Direct3D object that
  // created it. Keep this order.
  std::unique_ptr<RecordingDirect3D> d3d_;
  DevicePtr device_;
};

// Reads the whole file as raw bytes. A file that cannot be opened gives an empty vector rather
// than an error, which is why the damaged-picture test asserts that it got bytes.
std::vector<std::byte> Fixture(const std::string& name) {
  std::ifstream in(SLOT_SOURCE_DIR "/tests/fixtures/images/" + name, std::ios::binary);
  const std::vector<char> chars{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return std::vector<std::byte>(reinterpret_cast<const std::byte*>(chars.data()),
                                reinterpret_cast<const std::byte*>(chars.data()) + chars.size());
}

// A repeatable pattern of w * h * comp bytes in the range 0 to 250. As 37 and 251 share no factor
// it repeats only after 251 bytes; index 7 gives 259 % 251 = 8.
std::vector<std::uint8_t> Pixels(int w, int h, int comp) {
  std::vector<std::uint8_t> px(static_cast<std::size_t>(w * h * comp));
  for (std::size_t i = 0; i < px.size(); ++i) px[i] = static_cast<std::uint8_t>(i * 37 % 251);
  return px;
}

using Writer = int (*)(stbi_write_func*, void*, int, int, int, const void*);

// Runs one of the stb writers into memory. The writer may hand over its output in several pieces,
// so each call appends; the lambda captures nothing because it must convert to a plain function
// pointer, and the vector travels through the context argument instead.
std::vector<std::byte> Encode(Writer write, int w, int h, int comp) {
  std::vector<std::byte> out;
  const auto px = Pixels(w, h, comp);
  auto append = [](void* ctx, void* data, int size) {
    auto* bytes = static_cast<std::byte*>(data);
    static_cast<std::vector<std::byte>*>(ctx)->insert(static_cast<std::vector<std::byte>*>(ctx)->end(), bytes,
                                                      bytes + size);
  };
  EXPECT_NE(write(append, &out, w, h, comp, px.data()), 0);
  return out;
}

// The JPEG writer takes a quality argument that the other writers lack, so a lambda fixes it at 90
// to fit the Writer signature.
std::vector<std::byte> Jpeg(int w, int h, int comp) {
  return Encode([](stbi_write_func* f, void* c, int w2, int h2, int n, const void* d) {
    return stbi_write_jpg_to_func(f, c, w2, h2, n, d, 90);
  }, w, h, comp);
}

TEST_F(PictureGuard, DamagedPicturesFailWithoutATexture) {
  for (const char* name : {"jpeg_dht_overflow.jpg", "fuzzer_jpeg_fill_bytes_dht_overflow.jpg",
                           "jpeg_undefined_huffman.jpg", "fuzzer_jpeg_progressive_ac_huffman_read.jpg",
                           "fuzzer_texture_jpeg_baseline_huffman_read.jpg", "png_idat_claims_2gb.png",
                           "fuzzer_png_idat_512mb.png", "fuzzer_png_empty_idat_null_memcpy.png"}) {
    SCOPED_TRACE(name);
    const auto bytes = Fixture(name);
    ASSERT_FALSE(bytes.empty());
    TexturePtr tex;
    D3DXIMAGE_INFO info;
    // The header query has to refuse the picture as well as the full load, so a caller that only
    // asks for the size gets the same answer.
    EXPECT_EQ(D3DXGetImageInfoFromFileInMemory(bytes, info), D3DXERR_INVALIDDATA);
    EXPECT_EQ(Load(bytes, tex), D3DXERR_INVALIDDATA);
    EXPECT_FALSE(tex);
  }
}

TEST_F(PictureGuard, SoundPicturesOfEveryKindStillLoad) {
  struct Case {
    const char* what;
    std::vector<std::byte> bytes;
    D3DXIMAGE_FILEFORMAT format;
  };
  std::vector<std::byte> filled = Jpeg(5, 3, 3);  // fill bytes before the start marker are allowed
  filled.insert(filled.begin(), 3, std::byte{0xFF});
  const std::vector<Case> cases{
      {"jpeg colour", Jpeg(17, 9, 3), D3DXIFF_JPG},
      {"jpeg grey", Jpeg(8, 8, 1), D3DXIFF_JPG},
      {"jpeg after fill bytes", filled, D3DXIFF_TGA},  // the loose file-kind sniff does not look past them
      // DC first and refinement passes name an AC table that is only defined before the AC pass.
      {"jpeg progressive", Fixture("progressive_grey.jpg"), D3DXIFF_JPG},
      {"png", testsupport::EncodePng(6, 4, Pixels(6, 4, 4)), D3DXIFF_PNG},
      {"bmp", Encode(stbi_write_bmp_to_func, 7, 5, 3), D3DXIFF_BMP},
      {"tga", Encode(stbi_write_tga_to_func, 3, 2, 4), D3DXIFF_TGA},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TexturePtr tex;
    D3DXIMAGE_INFO info;
    ASSERT_EQ(Load(c.bytes, tex, &info), D3D_OK);
    ASSERT_TRUE(tex);
    EXPECT_EQ(GetTextureSize(tex.get()).width, info.Width);
    EXPECT_EQ(info.ImageFileFormat, c.format);
  }
}

TEST_F(PictureGuard, CutOrBrokenStructureIsRefused) {
  const auto jpeg = Jpeg(16, 16, 3);
  const auto png = testsupport::EncodePng(4, 4, Pixels(4, 4, 4));
  // Takes the bytes by value, so the sound picture stays whole for the cases built from it further
  // down.
  auto cut = [](std::vector<std::byte> b, std::size_t size) {
    b.resize(size);
    return b;
  };
  // A JPEG cut inside its tables, and a PNG cut inside a chunk, both claim more than they hold.
  std::vector<std::vector<std::byte>> bad{cut(jpeg, 30), cut(png, png.size() - 20)};
  // A frame of zero height.
  for (std::size_t i = 0; i + 5 < jpeg.size(); ++i) {
    // FF C0 opens the baseline frame header. Two length bytes and one precision byte follow, so
    // the height sits at offsets 5 and 6 from the marker.
    if (jpeg[i] == std::byte{0xFF} && jpeg[i + 1] == std::byte{0xC0}) {
      auto zero = jpeg;
      zero[i + 5] = zero[i + 6] = std::byte{0};
      bad.push_back(zero);
      break;
    }
  }
  // A PNG whose first chunk is not IHDR.
  auto renamed = png;
  // The signature takes 8 bytes and the chunk length 4, so byte 12 is the first letter of the
  // chunk type and IHDR becomes XHDR.
  renamed[12] = std::byte{'X'};
  bad.push_back(renamed);
  // Two cuts, the zero height and the renamed chunk. Only three entries would mean that the search
  // found no frame header and that case was silently left out.
  ASSERT_EQ(bad.size(), 4u);
  for (std::size_t i = 0; i < bad.size(); ++i) {
    SCOPED_TRACE(i);
    TexturePtr tex;
    EXPECT_EQ(Load(bad[i], tex), D3DXERR_INVALIDDATA);
    EXPECT_FALSE(tex);
  }
}

}  // namespace
