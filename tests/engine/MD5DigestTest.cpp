/*
 * Checks CMD5Checksum against digests known in advance, and feeds each message either in one
 * Update call or in equal pieces through DigestInPieces, so a result that changed with the way the
 * input is split would fail. The messages come from the RFC 1321 suite, from runs of 'a' on both
 * sides of the padding limits, and from every prefix of a generated 192-byte message. A further
 * test checks calls that add no bytes, and the last test checks md5::RenderHex on a raw 16-byte
 * digest. Each digest uses a fresh CMD5Checksum: all Update calls come first and Final is called
 * once at the end.
 */
#include "engine/CMD5Checksum.h"
#include "engine/HexText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>

namespace {

// Hashes the message with Update calls of `piece` bytes each, where the last call takes what is
// left. For example, a 10-byte message in pieces of 7 gives calls of 7 and then 3 bytes. A piece
// of 0 gives one call with the whole message, which is a zero-length call when the message is
// empty. An empty message with a nonzero piece makes no Update call at all, so Final then runs on
// a fresh object.
std::string DigestInPieces(const std::string& message, std::size_t piece)
{
    CMD5Checksum md5;
    // The bytes are passed as unsigned values, so the bytes at 0x80 and above in the prefix test
    // reach Update as the same bytes md5sum read.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(message.data());
    if (piece == 0) {
        // The length is narrowed to 32 bits, which holds every message here because the longest is
        // a few hundred bytes.
        md5.Update(bytes, static_cast<std::uint32_t>(message.size()));
    } else {
        for (std::size_t at = 0; at < message.size(); at += piece) {
            // Clips the last piece. At offset 7 of a 10-byte message, min(7, 3) gives 3, so
            // nothing is read past the end.
            const std::size_t n = std::min(piece, message.size() - at);
            md5.Update(bytes + at, static_cast<std::uint32_t>(n));
        }
    }
    // The tests compare this result with lowercase hex text, so Final must produce the digest in
    // that form.
    return md5.Final();
}

// One test row: a message and the hex digest it must give.
struct Vector {
    const char* message;
    const char* digest;
};

// RFC 1321, appendix A.5.
constexpr Vector kRfc1321Suite[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

// 0 means the whole message in one call.
constexpr std::size_t kPieceSizes[] = {0, 1, 7, 63, 64, 65, 1024};

// Every suite message is checked at every piece size, which makes 49 checks. Pieces of 63, 64 and
// 65 fall just short of, exactly on and just past the 64-byte MD5 block. Pieces of 1 and 7 leave
// partial blocks that must carry over from one call to the next.
TEST(MD5Digest, shouldMatchTheRfc1321SuiteWhateverThePieceSize)
{
    for (const auto& v : kRfc1321Suite) {
        for (const std::size_t piece : kPieceSizes) {
            EXPECT_EQ(DigestInPieces(v.message, piece), v.digest)
                << "message \"" << v.message << "\" in pieces of " << piece;
        }
    }
}

// Two rules are checked here. Final with no Update must give the empty-message digest, the same as
// the first suite row. Zero-length calls anywhere in the sequence must change nothing, so the
// result equals one Update of "a".
TEST(MD5Digest, shouldGiveTheEmptyDigestForNoUpdateAndForEmptyUpdates)
{
    CMD5Checksum none;
    EXPECT_EQ(none.Final(), "d41d8cd98f00b204e9800998ecf8427e");

    CMD5Checksum empties;
    const std::uint8_t byte = 'a';
    empties.Update(&byte, 0);
    // A null pointer with a length of 0 must be accepted, because no bytes are to be read from it.
    empties.Update(nullptr, 0);
    empties.Update(&byte, 1);
    empties.Update(&byte, 0);
    EXPECT_EQ(empties.Final(), "0cc175b9c0f1b6a831c399e269772661");
}

// Lengths on both sides of the point where the padding spills into a second block.
TEST(MD5Digest, shouldPadCorrectlyAtTheBlockBoundaries)
{
    // Padding appends a 0x80 byte and an 8-byte length. So 55 bytes still fit in one block (55 + 1
    // + 8 = 64), while 56 bytes need a second block (56 + 9 = 65). Lengths 63 and 64 end at the
    // block edge, and 119 and 120 repeat the 55/56 limit one block later.
    const struct {
        std::size_t length;
        const char* digest;  // MD5 of that many 'a' bytes
    } cases[] = {
        {55, "ef1772b6dff9a122358552954ad0df65"},  {56, "3b0c8ac703f828b04c6c197006d17218"},
        {63, "b06521f39153d618550606be297466d5"},  {64, "014842d480b571495a4a0363793f7367"},
        {119, "8a7bd0732ed6a28ce75f6dabc90e1613"}, {120, "5f61c0ccad4cac44c75ff505e1f1e537"},
    };
    // Each length is hashed at every piece size, so a block that ends inside an Update call and a
    // block that ends exactly at the end of a call are both checked.
    for (const auto& c : cases) {
        const std::string message(c.length, 'a');
        for (const std::size_t piece : kPieceSizes)
            EXPECT_EQ(DigestInPieces(message, piece), c.digest) << c.length << " bytes, pieces of " << piece;
    }
}

// Message byte i is (i * 37 + 11) mod 256, so every length from 0 to 192 meets high and low bytes
// alike. kPrefixDigests[n] is the digest of its first n bytes, from GNU md5sum:
//   for i in $(seq 0 191); do printf "\\$(printf %o $(((i * 37 + 11) % 256)))"; done > message
//   for n in $(seq 0 192); do head -c $n message | md5sum; done
constexpr const char* kPrefixDigests[] = {
    "d41d8cd98f00b204e9800998ecf8427e", "13c8ffd977013703a701cf8e11deac65", "a22664edce89fafc28f264d313c39d51",  // 0
    "876d16c575f9d3d7f51f12fef37237eb", "8fafec3f63fff3c667f522a464ff0b10", "ab0d81a93adb4de000327a84e462d9e9",  // 3
    "2c43ac382a0ad2a1d6657e2c2b4d6fba", "b30f114de808d724f9fae7700f68c4ba", "2b8a86f29b92e531d94623c7843bed1a",  // 6
    "95c2ed65ca29e1b982021cedc5654f6c", "99d6be027b5eca48fc2eeaf1412b8268", "2de797b36b7546c5d6e83d8a1d203e38",  // 9
    "90d36c8b9478fe6d846fbe5536267e63", "72b725910ba0b281512cec0deda317de", "5aa3e22a002e4300b0e7791a9e51ceb3",  // 12
    "d58e0093dcb633d2398902489f1da5b7", "887b610071c85b140d8615f5cec4875e", "e7765f3b25ce638ea7a2ace6a6cfcbfb",  // 15
    "58fc5081241047b0a3704c13908dcb26", "a9c4f199c4044a0093cece2e1824deed", "e3dcda38f7df3562170040f5a0e54f3f",  // 18
    "71f81e17b6ba77b2c06253cb077f4720", "888cae7d247433a476d3e7d2d78487ca", "3b76b80a7fe2cbd10768754c18a66c4e",  // 21
    "643a40836fd0c8e8bc4def49bf49d69f", "5e9d0715149cc5a1b5b4b454acf318bb", "af4f91fd528337ffa4b4219bb96b1733",  // 24
    "529ec2cb68b6ba664d2995de62bf5feb", "85fb24ec1fbc2c5b57ffd8a1db41dda4", "832c3de6a6fb13020b514b6fc3bb2f00",  // 27
    "4abe60ea68bc263e62f28e6a56c4aca3", "3657c259aba7eedfaf3957b2d5e2cc1f", "8e2c0cba10572c7b479aca4e43974fb4",  // 30
    "3959458490195df012beb252137ae32d", "e30fa5a136b629a6acde4f465019a7bf", "253e04f646ee661614430e1faf5b80e5",  // 33
    "e691ba3cc6a848b17bf543a32011f9a7", "1762a8d30a4889479b2a50c0da1fd8b7", "167b49a741a9706c94087a3a07cf2bd5",  // 36
    "055290dd1977289cb13e2b125b25f9c4", "cc93b85051cd0b9d0a5d27171e36c8bc", "4c5abcfcb9498bfe71d9137522a26845",  // 39
    "ac4578723a613841b01ae2335b676878", "714195b35c6b5362cc57acf5ffc11717", "ca1701ff6867a4284ed6c97baea7e37d",  // 42
    "8be72a1b3c794ce583062ec08b95662e", "c2b009db00ccc18ef61ef96ef92485ae", "78b7deb364dd67acc8754997e9de2583",  // 45
    "d51c4c4dfde1ef449674d4c68ecc0015", "91154209668205198bd622e1a62ec59c", "a6a4a198732007a71146105fa4853ab2",  // 48
    "8732f6f5df6b46df1a0204a408828fb6", "af632f5c0676f00a47b305d1a013807d", "e192cfa09a29ccb8522cf4c67e3f3943",  // 51
    "5e5534f470ef1d65657807ed96610693", "d872aa0473a24da995ce4ac518ade767", "e23567645846677c205de80f9779081b",  // 54
    "1fe5e4a27e12484d7203d0b60c21c51f", "496c1fa53bb99ae398aa131ced2180d9", "3788ef2f95eee1791e29c134589d25a7",  // 57
    "4ac2483217717835220f6aeef7fb9c71", "377169c1005e5304bbb6b4f3213324c4", "fb973e262a6b29c6569aacf1f7fbc798",  // 60
    "4775b66278a8fc132ff80923378216cd", "71e123b70c7aa64826fcfe472694cd1c", "5949948f26e35203661075214faa3966",  // 63
    "a98798c0bd6121b8600eb7f3585bd13f", "c230bf3134e7e7331a0cdbaf31e4e6ee", "147a846b45ebf9ff8e6fd7d3c2384bed",  // 66
    "9c41aa150a7586ab06e7368aee11b3fe", "b13441584b79a54d081a208931c0bc14", "6cab733ac73421d082d01d26c3870913",  // 69
    "a6d36774de81858e2bbe7fd11c17aa94", "ce95231d6fb384a4b144857c98eb3c98", "c2d2d34718bb004253cebe00ba073ba2",  // 72
    "faa88ec878827a894ea202233edce128", "a54ae5f7b2a39be44caef08edd12801f", "abdd17232601abceafd22bf266aa1c56",  // 75
    "8b5cb9494fc08143c22002153eece7e2", "5038b320bed7f61080e4472eb3fecb5c", "69f249d7115e9edb365803fa6afde291",  // 78
    "16608662c506dab8d1fc477a1954ba4d", "063fd9337677ca2753e140abea796918", "61230e707babd3898ce271b83d6ba0e4",  // 81
    "a1897a9e715b085468b2eaad74538dc3", "8cf49daffcf9fbc95d5596d3c39a1fc0", "6bd4835b64c08520ba65a7a189c72db5",  // 84
    "c2121987aefc1290a1cd5a714268ea9d", "5786abe8f4efe4731b4a3bc51b3602c6", "8b3280ef2ec53f608f8e6485e6303506",  // 87
    "d0685c7539cbdb036e84e4cab7335c7f", "30390813653a730977f2b159a33b3b40", "ffc7e3dbe1cbc77d035fc6fc4d75ba06",  // 90
    "d5d01e5afe3b0dfda70b3aa9ce33a2b1", "c7c7a13f7c51cad673dbfc6cf8631065", "fecf4d2d23a8cb13b4923de5558b0abd",  // 93
    "a1e1b33d2f30960725706d3bf80a2af3", "6b18b53325c59261e6ada45150896416", "7afa7019a64ad5f020f4428f28d762d3",  // 96
    "1f9afafca086827122ccea8b27158799", "5b9c57d4cba3367b9c65b22a80e88bca", "6ed76ad5ab24b053bdd2bb8e84b5ab8f",  // 99
    "3d2601b39fe07c1fb1157f74ffcc1070", "249885d39069e13c1573aaa3511ed050", "cccc0e6cc65f97ea23ee201d7dc2aa47",  // 102
    "971cf68e9eb427bfaf17ad6027e3aa0f", "7386af36aa00839fa82d65f4393b3ac2", "c6ee1ef61c9e3f61e6893ba1639be269",  // 105
    "41e6975bd6425cc1d81b0235480ad1db", "2e3ed0913028fcad6bb314cd65d5d380", "5a642a6688a5111f902c07d24d917435",  // 108
    "971d0e793c1b82b4ade7bd998916b4da", "0940460d6eb047e4dc1442f81f696669", "71b58eb1aebe1c7a4fbe1dca809939bd",  // 111
    "6e7a4735ebbc4441b88a786072bb2e23", "94f9a3589d0eeb04b8d76175a28ec139", "401ed53da8486f08925598a75e15019c",  // 114
    "60641004c92d3fd724ce329b86b692ea", "b8eb7b96d9672e6200a4abf511457282", "87f72c7241c5fe218bb4df8c0aba3232",  // 117
    "bf240b8b7407fba3805adeec63a03b77", "c51004ed1ef4271c82106468a13fe8cf", "e3c630417415f51588089c65aab9c5ad",  // 120
    "d2968ad8dfc3c448319c3f416d6355e1", "a6f820c06167fbcfc5632d376c7f9cbd", "a268e9c5fca2f6424f919af519dbae1e",  // 123
    "f7c3825a26578ffba075a8bd6b0239e0", "520bdc2dbab7c25d64263ffb242d9e98", "3e93b378458b77da96b2357c3bda8cc2",  // 126
    "d1ae06bbf9128955a34bedb6231eee62", "8a2682a4b1a920cccc7c09422b233d76", "98d2f0fa2c907bd6c7463c7763675743",  // 129
    "145e1673d06e80239d1089ab105b1b33", "930d703dfaba91dfabdf8bb6bf3eb8d6", "6e5e8b50dd0e40473f4e0557f5838440",  // 132
    "92c67f8eca8400b8636fb90c244bafd9", "a67dac48a8b9c94e7e58fe89ac0764d4", "a69f0c700a4b1e5b8dd66c9fabe34596",  // 135
    "3fdd8b0b1fc506d77562e024837d2762", "093caa1d6af2e0ca402c1db51def3ac9", "0197beef7718549a09da4d1066ae558c",  // 138
    "ed5c0acd4a87317ef3d662aa2da92d4c", "a5d8f269e3f06a7b487ec28a99bff215", "e28e63943bc99769d7664a2704e337b4",  // 141
    "a4a44e7f1257f2ca67b41401c6e58bd5", "cec721bde63a961cbd0d719111cfc45e", "762324f48bc9b19271064d241dafa61d",  // 144
    "6330c7ed9708f9ebf6362ce554270dc9", "edf55768122bd50322ceb5dcc8e06f3e", "b55d97a154d6c398a9d4e43cb806e5d0",  // 147
    "aedf3d3fe5f35b7b5403c8a4c30e4506", "508f2b21dd0bd0e0add17cdd1793e816", "78af56e9cc064671dd2e8a698f46c1ae",  // 150
    "37724fa318cdbf7b372bcef9f3035b95", "feb1d52712cd5dc1cde2421b9d806696", "f71e92333362d48a36c00950d281aae7",  // 153
    "7020620ef58cbd5bbefe979290fa9fc9", "ee7c7794cfc4841e304df950538199c4", "4cf1e63baa68ef8d75943bbc5cc48ec0",  // 156
    "08d346d3d56a247c995e850ed25be61d", "c08941d284390c789fc29977dfddd3d7", "3f559503dfbc8f68604e63cc196df5e4",  // 159
    "4023f5aea2af48639f3d5f760e4793bf", "227c2c0f1083150613e02a402315bc63", "3baf99412d041c89b21e8a666f04e8d3",  // 162
    "a9b457128e4f422ac4739fd91de1d775", "a56bb3d4722d1f80fe5d860736e34fd9", "589becb4d2fe32b2aa10f87877186362",  // 165
    "1fc67f67bff29728cca0fc8ef1b21233", "7dc14b27183752528516423245d645e5", "be8a02f578f997ea202a3c61d81b119c",  // 168
    "d82173514d26cb962f4fd8c0fcc29ba5", "b1607ec5f30af32ac5998326b9224629", "789c3579592bb5afc3dcfaeaa9a77f40",  // 171
    "ad8c0076b212f6f30c3f3e5ace2db6cf", "de56e022579d82ea45604b9fd680c6ce", "5fd4bccc06a627ceccf050144559608a",  // 174
    "46aa3eb2e0e6f299a4d22439408b720d", "b6722bfbb735cd92aa66f6b03c893d33", "934f71f981951aab385539a88ff22728",  // 177
    "5b9761ccc8b09b1c68e24a9044464065", "4aa891b63ba2a7ebef45cb58a3bcf03a", "af9699ad6596254567774370953f9328",  // 180
    "00d2240d4076f12d616e7e74c26f84cd", "0d9aa1048d1d49cbe89998800740fa0d", "6437cd1f14a79127b09ea990850a0ed6",  // 183
    "b19a938e83eeea2f622ec9dcd724f8c3", "18dca0977f4726e275daf0eeb8f9b86a", "6187cac669a6926383acd3e68b379a04",  // 186
    "53db4e1f23268e1dedb7844dcf44e7f2", "f07bbfc274c0cd2a81989d0814fbd76f", "d45b8f6bdccc54889bff3e672b9c0fd5",  // 189
    "5b0fe2b09edfd68ad926e227f8ca3b2f",                                                                          // 192
};

// The message grows one byte per pass. When the digest is checked, the message holds exactly
// `length` bytes, so it is compared with the entry at that index. The 193 entries cover lengths 0
// to 192, which is up to three full blocks.
TEST(MD5Digest, shouldMatchMd5sumOnEveryLengthUpToThreeBlocks)
{
    std::string message;
    for (std::size_t length = 0; length < std::size(kPrefixDigests); ++length) {
        EXPECT_EQ(DigestInPieces(message, 0), kPrefixDigests[length]) << length;
        // Pieces of 7 do not divide 64, so the block edges fall in the middle of Update calls, on
        // top of the single-call check above.
        EXPECT_EQ(DigestInPieces(message, 7), kPrefixDigests[length]) << length;
        // Only the low 8 bits of length * 37 + 11 are kept, as in the formula the table was made
        // from. For length 7 this gives 270, which becomes byte 14.
        message.push_back(static_cast<char>(length * 37 + 11));
    }
}

// Each digest byte must become exactly two lowercase hex digits with the leading zero kept. For
// example, 0x05 gives "05" and 0x0a gives "0a", so the 16 bytes always render as 32 characters.
TEST(MD5Digest, shouldRenderEveryByteAsTwoLowerCaseDigits)
{
    // The bytes cover both nibbles at 0 and at f, and both halves of a byte as a letter or a
    // digit, so a dropped zero or an upper-case letter would show up in the result.
    const std::uint8_t digest[16] = {0x00, 0x05, 0x0a, 0x10, 0xff, 0x01, 0x9f, 0xa0,
                                     0x0f, 0xf0, 0x7e, 0x80, 0xc3, 0x3c, 0x55, 0xaa};
    EXPECT_EQ(md5::RenderHex(digest), "00050a10ff019fa00ff07e80c33c55aa");
}

}  // namespace
